# SPDX-License-Identifier: GPL-3.0-or-later
# Run at build time (dist/CMakeLists.txt): writes NEWS.md as a compressed Debian changelog.
#   cmake -DNEWS=NEWS.md -DOUTPUT=changelog.gz -DMAINTAINER="NAME <ADDRESS>" -DAWK=awk -DGZIP=gzip
#         -P WriteChangelog.cmake
get_filename_component(plain "${OUTPUT}" NAME_WLE)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
execute_process(
    COMMAND "${AWK}" -v package=fernvale -v "maintainer=${MAINTAINER}"
            -f "${CMAKE_CURRENT_LIST_DIR}/news-to-changelog.awk" "${NEWS}"
    OUTPUT_FILE "${folder}/${plain}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NEWS} could not be written as a changelog")
endif()
# -n: no name or time in the header, so the same NEWS.md gives the same bytes.
execute_process(COMMAND "${GZIP}" -9 -n -f "${folder}/${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${folder}/${plain} could not be compressed")
endif()
