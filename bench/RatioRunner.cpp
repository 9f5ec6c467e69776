// SPDX-License-Identifier: GPL-3.0-or-later
// Times two commands against each other, alternating A, B, A, B, ... so that a change of load on
// the machine falls on both alike, and prints the medians and the median of the pairs' ratios.
//
//   bench_ratio_runner RUNS LABEL -- A-COMMAND... --- B-COMMAND...
//
// Each command runs with standard output to /dev/null and file descriptor 3 open for reports, one
// per line: "shown-ns N" (CLOCK_MONOTONIC when the program's window showed its first frame; the
// run's time is then from the start to that moment instead of to the exit) and "elapsed-ns N"
// (the time the program measured for its own work). Prints one line:
//   LABEL a=<median ms> b=<median ms> ratio=<median of A/B> [a-self=<median ms>] [b-self=<median ms>]
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

struct RunTime {
    double ms{0};
    std::optional<double> selfMs;
};

std::optional<RunTime> runOnce(const std::vector<char*>& command) {
    int reports[2];
    if (::pipe(reports) != 0)
        return std::nullopt;
    const long long start = nowNs();
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        ::close(reports[0]);
        if (reports[1] != 3) {
            ::dup2(reports[1], 3);
            ::close(reports[1]);
        }
        ::execvp(command[0], command.data());
        std::fprintf(stderr, "cannot run %s: %s\n", command[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(reports[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(reports[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(reports[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const long long end = nowNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", command[0], status);
        return std::nullopt;
    }
    RunTime run{static_cast<double>(end - start) / 1e6, std::nullopt};
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, lineEnd - at);
        at = lineEnd + 1;
        long long value = 0;
        if (std::sscanf(line.c_str(), "shown-ns %lld", &value) == 1)
            run.ms = static_cast<double>(value - start) / 1e6;
        else if (std::sscanf(line.c_str(), "elapsed-ns %lld", &value) == 1)
            run.selfMs = static_cast<double>(value) / 1e6;
    }
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 6 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s RUNS LABEL -- A-COMMAND... --- B-COMMAND...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string label = argv[2];
    std::vector<char*> a;
    std::vector<char*> b;
    std::vector<char*>* filling = &a;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "---") == 0)
            filling = &b;
        else
            filling->push_back(argv[i]);
    }
    if (runs < 1 || a.empty() || b.empty()) {
        std::fprintf(stderr, "%s: give RUNS of at least 1 and both commands\n", argv[0]);
        return 2;
    }
    a.push_back(nullptr);
    b.push_back(nullptr);

    // One run of each first, untimed, so that both start with their files in the page cache.
    if (!runOnce(a) || !runOnce(b))
        return 1;
    std::vector<double> aMs;
    std::vector<double> bMs;
    std::vector<double> ratios;
    std::vector<double> aSelf;
    std::vector<double> bSelf;
    for (int i = 0; i < runs; ++i) {
        const auto ra = runOnce(a);
        const auto rb = runOnce(b);
        if (!ra || !rb)
            return 1;
        aMs.push_back(ra->ms);
        bMs.push_back(rb->ms);
        ratios.push_back(ra->ms / rb->ms);
        if (ra->selfMs)
            aSelf.push_back(*ra->selfMs);
        if (rb->selfMs)
            bSelf.push_back(*rb->selfMs);
    }
    std::printf("%s a=%.3f b=%.3f ratio=%.3f", label.c_str(), median(aMs), median(bMs), median(ratios));
    if (!aSelf.empty())
        std::printf(" a-self=%.3f", median(aSelf));
    if (!bSelf.empty())
        std::printf(" b-self=%.3f", median(bSelf));
    std::printf("\n");
    return 0;
}
