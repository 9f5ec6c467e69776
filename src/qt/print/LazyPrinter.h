// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QPrinter;

namespace fernvale {

// A high-resolution printer made when it is first needed, not before: making a QPrinter loads
// the print-support plugin and asks the print system for its queues and default queue, which can
// take long with network printers. Once made, the printer keeps what the user chose in the print
// dialog for as long as it lives.
class LazyPrinter {
public:
    LazyPrinter();
    ~LazyPrinter();
    LazyPrinter(const LazyPrinter&) = delete;
    LazyPrinter& operator=(const LazyPrinter&) = delete;

    // The printer, made at the first call.
    QPrinter& get();
    QPrinter& operator*() { return get(); }
    QPrinter* operator->() { return &get(); }
    bool isMade() const { return m_printer != nullptr; }
    // Lets go of the printer: the next use starts from a fresh one, whatever state a failed job
    // left this one in.
    void discard();

    // How many printers LazyPrinters have made in this process.
    static int madeCount();

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace fernvale
