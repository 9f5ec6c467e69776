// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PdfReadback.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace fernvale::test {

// Why a test of a real print queue skipped.
inline constexpr const char* kNoCupsServer =
    "CUPS_SERVER is not set: run the tests through scripts/test.sh, which starts a private CUPS server";

// The private CUPS server that scripts/cups-test-server.sh starts: its PDF printer's queue and
// the folder cups-pdf writes the printed jobs into.
struct CupsQueue {
    std::string queue;
    std::filesystem::path pdfFolder;
};

// The test queue, or nothing when the tests run without the server (they then skip).
inline std::optional<CupsQueue> testCupsQueue() {
    const char* server = std::getenv("CUPS_SERVER");
    const char* queue = std::getenv("FERNVALE_TEST_PRINTER");
    const char* folder = std::getenv("FERNVALE_CUPS_PDF_DIR");
    if (!server || !queue || !folder)
        return std::nullopt;
    return CupsQueue{queue, folder};
}

// A word of its own for one job's title; cups-pdf names its file after the title, so the word
// finds the job's PDF among the others.
inline std::string uniqueJobToken(const std::string& prefix) {
    std::random_device rd;
    return prefix + std::to_string(rd() % 1000000000u);
}

// Waits up to 30 seconds for cups-pdf to finish the PDF whose name holds the token: the file is
// there and poppler reads its page.
inline std::optional<std::filesystem::path> waitForQueuedPdf(const std::filesystem::path& folder,
                                                             const std::string& token) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find(token) != std::string::npos && entry.path().extension() == ".pdf" &&
                pdfPageSize(entry.path()))
                return entry.path();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

// A print queue of the private server made for one test and removed after it, so that
// rejecting jobs on it (cupsreject) cannot disturb other tests.
class PrivateQueue {
public:
    PrivateQueue() : m_name(uniqueJobToken("FernvaleRefusing")) {
        m_made = runCommand("lpadmin -p " + m_name +
                            " -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null") == 0;
    }
    ~PrivateQueue() { runCommand("lpadmin -x " + m_name); }
    PrivateQueue(const PrivateQueue&) = delete;
    PrivateQueue& operator=(const PrivateQueue&) = delete;

    bool isMade() const { return m_made; }
    const std::string& name() const { return m_name; }
    bool reject() const { return runCommand("cupsreject " + m_name) == 0; }

private:
    std::string m_name;
    bool m_made{false};
};

} // namespace fernvale::test
