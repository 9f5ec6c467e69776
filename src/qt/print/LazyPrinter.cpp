// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/print/LazyPrinter.h"

#include <QPrinter>
#include <atomic>

namespace fernvale {
namespace {

// A function-local static is made at its first use, and being atomic it counts printers made on
// any thread.
std::atomic<int>& madePrinters() {
    static std::atomic<int> count{0};
    return count;
}

} // namespace

LazyPrinter::LazyPrinter() = default;
LazyPrinter::~LazyPrinter() = default;

QPrinter& LazyPrinter::get() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The count rises only when a printer is made, so a discard followed by get counts a
        // second printer.
        ++madePrinters();
    }
    return *m_printer;
}

void LazyPrinter::discard() {
    m_printer.reset();
}

int LazyPrinter::madeCount() {
    return madePrinters().load();
}

} // namespace fernvale
