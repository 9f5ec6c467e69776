# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made from an installation of this build: `cpack -G DEB` in the build folder.
# Its runtime dependencies are computed from the programs' libraries by dpkg-shlibdeps, but for the
# libraries the programs load themselves when first needed (CPACK_DEBIAN_PACKAGE_DEPENDS).
# The Maintainer field is FERNVALE_PACKAGE_MAINTAINER (CMakeLists.txt), also the changelog's.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fernvale)
set(CPACK_PACKAGE_VENDOR Fernvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description as the control file shows it: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Fernvale prints onto your own personal bank checks with an ordinary office"
    "printer. You type the amount, the payee, a memo and the check number and pick"
    "the date; Fernvale writes the amount in digits and in words, optionally a"
    "verification number, and prints each text at the place you aligned once"
    "against a real check. Around that it keeps the check register with its"
    "balance, deposits, withdrawals and an archive, and a payee list with default"
    "memos. The fernvale-check command composes, test-prints and verifies checks"
    "from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FERNVALE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when first needed rather than linked, so dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2, libofx7")
# Opening the guide in the desktop's browser, and the fonts the check form's defaults name.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")

include(CPack)
