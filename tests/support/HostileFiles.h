// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fernvale::test {

// What may stand where Fernvale expects one of its files.
enum class HostileKind {
    Fifo,          // a named pipe: opening it to read waits for a writer
    Directory,     // a folder of the file's name
    Socket,        // a Unix socket
    EndlessDevice, // a link to /dev/zero: reading never ends
    LinkToFile,    // a link to a regular file in another folder
    DanglingLink,  // a link to nothing
    NoPermission,  // a regular file its reader may not read
};

inline const char* hostileKindName(HostileKind kind) {
    switch (kind) {
    case HostileKind::Fifo:
        return "FIFO";
    case HostileKind::Directory:
        return "directory";
    case HostileKind::Socket:
        return "socket";
    case HostileKind::EndlessDevice:
        return "/dev/zero";
    case HostileKind::LinkToFile:
        return "link to a file";
    case HostileKind::DanglingLink:
        return "dangling link";
    case HostileKind::NoPermission:
        return "no permission";
    }
    return "?";
}

inline constexpr HostileKind kHostileKinds[] = {
    HostileKind::Fifo,       HostileKind::Directory,    HostileKind::Socket,       HostileKind::EndlessDevice,
    HostileKind::LinkToFile, HostileKind::DanglingLink, HostileKind::NoPermission,
};

// Puts a file of that kind at `path` (replacing what was there). `content` is what the linked file
// (LinkToFile) or the unreadable file (NoPermission) holds; the linked file lies in `elsewhere`.
inline void makeHostileFile(HostileKind kind, const std::filesystem::path& path, std::string_view content,
                            const std::filesystem::path& elsewhere) {
    std::filesystem::remove_all(path);
    switch (kind) {
    case HostileKind::Fifo:
        ::mkfifo(path.c_str(), 0600);
        break;
    case HostileKind::Directory:
        std::filesystem::create_directory(path);
        break;
    case HostileKind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        (void)path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        (void)::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
        break;
    }
    case HostileKind::EndlessDevice:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case HostileKind::LinkToFile: {
        const std::filesystem::path linked = elsewhere / path.filename();
        std::ofstream(linked, std::ios::binary) << content;
        std::filesystem::create_symlink(linked, path);
        break;
    }
    case HostileKind::DanglingLink:
        std::filesystem::create_symlink(elsewhere / "nothing here", path);
        break;
    case HostileKind::NoPermission:
        std::ofstream(path, std::ios::binary) << content;
        std::filesystem::permissions(path, std::filesystem::perms::none);
        break;
    }
}

// Runs `body` in a child process and gives its exit code, or -1 when it did not end within the
// limit (it is then killed), so that a read that blocks fails a test instead of hanging it. With
// asUnprivileged a child of root runs as "nobody", for whom permissions count.
inline int runInChild(const std::function<int()>& body, bool asUnprivileged = false,
                      std::chrono::seconds limit = std::chrono::seconds(10)) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asUnprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        ::_exit(body());
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace fernvale::test
