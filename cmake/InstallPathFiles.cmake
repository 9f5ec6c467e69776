# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time (dist/CMakeLists.txt): writes the installed files that name other installed
# files by absolute path, for the prefix being installed into and below DESTDIR (a package's
# staging folder):
#   share/doc-base/fernvale              the user guide's doc-base registration
#   share/applications/fernvale.desktop  the menu entry, naming the installed command by full path

cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
set(root "$ENV{DESTDIR}${prefix}")

function(fernvale_below_prefix relative out)
    set(path "${relative}")
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${prefix}" NORMALIZE)
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(fernvale_write_installed template target)
    message(STATUS "Installing: ${target}")
    configure_file("${template}" "${target}" @ONLY)
endfunction()

fernvale_below_prefix("${FERNVALE_GUIDE_INSTALL_DIR}" FERNVALE_GUIDE_FOLDER)
fernvale_write_installed("${FERNVALE_DIST_DIR}/fernvale.doc-base.in" "${root}/${FERNVALE_DATA_INSTALL_DIR}/doc-base/fernvale")

if(FERNVALE_BUILD_GUI)
    fernvale_below_prefix("${FERNVALE_BIN_INSTALL_DIR}/fernvale" FERNVALE_EXEC)
    # The desktop entry's quoting: a path with a reserved character is quoted, with the
    # characters that stay special inside quotes escaped by a backslash.
    string(REGEX MATCH "[] \t\n\"'\\><~|&;$*?#()`[]" reserved "${FERNVALE_EXEC}")
    if(reserved)
        string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" FERNVALE_EXEC "${FERNVALE_EXEC}")
        set(FERNVALE_EXEC "\"${FERNVALE_EXEC}\"")
    endif()
    fernvale_write_installed("${FERNVALE_DIST_DIR}/fernvale.desktop.in"
                             "${root}/${FERNVALE_DATA_INSTALL_DIR}/applications/fernvale.desktop")
endif()
