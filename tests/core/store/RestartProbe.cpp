// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for Fernvale in the restart tests: the same store start-up and commit as the
// program, without the windows. It appends what each run saw to probe.log in its folder.
//
// FERNVALE_PROBE_STORE=text   a run that finds no value stores this one and commits; a failure
//                              is printed and ends the run with status 3
// FERNVALE_PROBE_KILL_AT=point  the run that reaches the point kills itself (SIGKILL):
//   temp-written        the first run, after writing the temporary copy, before starting it
//   temp-before-replace the temporary copy, before it writes the program
//   temp-mid-write      the temporary copy, half way through writing the program
//   temp-after-replace  the temporary copy, after replacing the program, before starting it
//   restarted           the restarted program, before it removes the temporary copy
// Before killing itself it writes its process id to killed.pid.

#include "core/platform/PosixStoreSystem.h"
#include "core/store/Base32.h"
#include "core/store/ExeTag.h"
#include "core/store/StoreStartup.h"
#include "core/text/TextFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace fernvale;

namespace {

class KillingStoreSystem : public PosixStoreSystem {
public:
    explicit KillingStoreSystem(std::string killAt) : m_killAt(std::move(killAt)) {}

    Status writeExecutable(const std::filesystem::path& path, std::string_view image) override {
        if (isTempCopy() && path.filename() != "temp0a0.exe") {
            killAt("temp-before-replace");
            if (m_killAt == "temp-mid-write") {
                // Killed once the new program's bytes are in the temporary file, before the rename.
                setWriteFaultHook([this](WriteStep step, const std::filesystem::path&) {
                    if (step == WriteStep::Write)
                        killAt("temp-mid-write");
                    return false;
                });
            }
        }
        return PosixStoreSystem::writeExecutable(path, image);
    }
    Status startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) override {
        if (!isTempCopy() && program.filename() == "temp0a0.exe")
            killAt("temp-written");
        if (isTempCopy())
            killAt("temp-after-replace");
        return PosixStoreSystem::startProgram(program, args);
    }
    Status removeFile(const std::filesystem::path& path) override {
        if (!isTempCopy() && path.filename() == "temp0a0.exe" && isDeltempRun)
            killAt("restarted");
        return PosixStoreSystem::removeFile(path);
    }
    bool isDeltempRun = false;

private:
    bool isTempCopy() {
        auto path = executablePath();
        return path && path->filename() == "temp0a0.exe";
    }
    void killAt(const char* point) {
        if (m_killAt != point)
            return;
        std::ofstream("killed.pid") << ::getpid() << "\n";
        std::raise(SIGKILL);
    }
    std::string m_killAt;
};

} // namespace

int main(int argc, char** argv) {
    const char* killAt = std::getenv("FERNVALE_PROBE_KILL_AT");
    KillingStoreSystem system(killAt ? killAt : "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    system.isDeltempRun = !args.empty() && args[0] == "deltemp";

    const StartupOutcome outcome = runStoreStartup(args, system);
    if (outcome.endRun)
        return outcome.exitCode;

    ExecutableStore store(system);
    const auto value = store.readExeTag(kPassphraseTag);
    {
        std::ofstream log("probe.log", std::ios::app);
        log << (args.empty() ? "-" : args[0]) << " " << (value ? "found " + base32Decode(*value) : "none") << "\n";
    }
    if (!value) {
        if (const char* text = std::getenv("FERNVALE_PROBE_STORE")) {
            Status stored = store.appendExeTag(kPassphraseTag, base32Encode(text));
            if (stored)
                stored = store.commitExeImage();
            if (!stored) {
                std::fprintf(stderr, "store: %s\n", stored.error().detail.c_str());
                return 3;
            }
        }
    }
    return 0;
}
