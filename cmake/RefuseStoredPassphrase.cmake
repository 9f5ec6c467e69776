# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time, before the program is copied: refuses to install a program that carries
# data appended after its executable image. The program stores the verification passphrase by
# appending a record to its own file; the build links it into a folder of its own, and someone
# who ran it from there and stored a passphrase would otherwise install that passphrase for
# every user of the installation (and into the Debian package).
#   cmake -DFERNVALE_PROGRAM=FILE -P RefuseStoredPassphrase.cmake

if(NOT DEFINED FERNVALE_PROGRAM OR NOT EXISTS "${FERNVALE_PROGRAM}")
    message(FATAL_ERROR "no program to check: '${FERNVALE_PROGRAM}'")
endif()

# The value of `count` little-endian bytes at byte `offset` of a hex dump.
function(fernvale_little_endian hex offset count out)
    set(digits "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last})
        math(EXPR at "(${offset} + ${i}) * 2")
        string(SUBSTRING "${hex}" ${at} 2 byte)
        string(PREPEND digits "${byte}")
    endforeach()
    math(EXPR value "0x${digits}" OUTPUT_FORMAT DECIMAL)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

file(SIZE "${FERNVALE_PROGRAM}" size)
file(READ "${FERNVALE_PROGRAM}" header LIMIT 64 HEX)
set(carries FALSE)
if(header MATCHES "^7f454c460201")
    # A 64-bit little-endian ELF file ends with its section header table; a linker writes
    # nothing after it, so anything there was appended to the program.
    fernvale_little_endian("${header}" 40 8 tableAt)
    fernvale_little_endian("${header}" 58 2 entrySize)
    fernvale_little_endian("${header}" 60 2 entries)
    math(EXPR imageEnd "${tableAt} + ${entrySize} * ${entries}")
    if(tableAt EQUAL 0 OR imageEnd GREATER size)
        message(FATAL_ERROR "${FERNVALE_PROGRAM} is not a whole program (its section table "
                            "lies outside the file); build it again before installing.")
    endif()
    if(size GREATER imageEnd)
        set(carries TRUE)
    endif()
else()
    # Another executable format: look for the start of a passphrase record itself.
    file(READ "${FERNVALE_PROGRAM}" content HEX)
    while(TRUE)
        string(FIND "${content}" "534f2123535a32443246b6" at)
        if(at EQUAL -1)
            break()
        endif()
        math(EXPR odd "${at} % 2")
        if(odd EQUAL 0) # on a byte, not across two
            set(carries TRUE)
            break()
        endif()
        math(EXPR next "${at} + 1")
        string(SUBSTRING "${content}" ${next} -1 content)
    endwhile()
endif()

if(carries)
    message(FATAL_ERROR
        "${FERNVALE_PROGRAM} carries a stored passphrase: it was run from the build folder and a "
        "passphrase was saved into it. It is not installed, so that the passphrase does not reach "
        "other users. Delete that file, build again and install.")
endif()
