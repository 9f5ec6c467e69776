// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// The envelope window's addresses for one run of Fernvale: the return address (rtn.dat) and the
// address list (addr.dat), each read from its file once per run, the list re-read only through
// replaceAddressList, and the return address written back when it differs from the file.
class EnvelopeAddressBook {
public:
    // folder holds addr.dat and rtn.dat.
    explicit EnvelopeAddressBook(std::filesystem::path folder);

    // What loadPending read now: the window refreshes those boxes and leaves the others alone.
    struct Refresh {
        bool returnAddress{false};
        bool addressList{false};
        std::optional<Error> error; // the last file that could not be read, if any
    };

    // Runs at every activation of the envelope window. Reads each file not yet read this run; a
    // missing file reads as empty. A file that cannot be read keeps the lines held so far and is
    // tried again at the next call, and it does not keep the other file from being read. A file
    // once read is never read over again, so edits in the window's boxes survive later activations.
    Refresh loadPending();

    bool hasReturnAddress() const { return m_hasReturnAddress; }

    // The return address as last read from or written to rtn.dat.
    const std::vector<std::string>& returnAddress() const { return m_returnAddress; }
    // The lines the address list offers, all of addr.dat in file order.
    const std::vector<std::string>& addressList() const { return m_addressList; }

    // Whether the return address box differs from what rtn.dat was last known to hold.
    bool isReturnAddressChanged(const std::vector<std::string>& boxLines) const;
    // The envelope window's Close: writes the box's lines to rtn.dat when they changed. On
    // failure rtn.dat is untouched and the change stays pending for the next try.
    Status saveReturnAddressIfChanged(const std::vector<std::string>& boxLines);

    // The address list window's OK: writes the lines to addr.dat, which then become the list
    // offered. On failure addr.dat and the list are left as they were.
    Status replaceAddressList(const std::vector<std::string>& lines);

private:
    std::filesystem::path m_folder;
    std::vector<std::string> m_returnAddress;
    std::vector<std::string> m_addressList;
    bool m_hasReturnAddress{false};
    bool m_hasAddressList{false};
};

} // namespace fernvale
