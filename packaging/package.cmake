# The Debian package orvanta_VERSION_ARCH.deb (cpack -G DEB; scripts/package). Its version is the
# project's; its dependencies are the shared libraries the programs link (found by dpkg-shlibdeps:
# Qt 6, hidapi, ICU, the C++ runtime), the toolkit's display plugins and the CJK font; the
# completion recommends bash-completion; postinst applies the udev rule to readers plugged in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvanta developers")
set(CPACK_PACKAGE_CONTACT "${ORVANTA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration and test tool for RFID card readers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Orvanta sets up and tests RFID card readers over USB HID, the serial port or\n"
    "TCP: pick a page, fill in a few fields and press a button; it builds the\n"
    "reader command, sends it, waits for the answer and logs a time-stamped,\n"
    "readable result. It sets how the reader outputs card numbers and the\n"
    "parameters of the 915 MHz UHF reader, reads and issues UHF tags, offers a raw\n"
    "hexadecimal terminal and the WiFi module, and drives 13.56 MHz cards.\n"
    "orvanta-cli runs the same commands from scripts (with JSON output), and\n"
    "orvanta-sim serves a virtual reader on TCP and a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time where used (dlopen: hidapi, ICU, and libpq for a PostgreSQL ledger only), so
# shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-noto-cjk, libhidapi-hidraw0, libicu72, libpq5")
# Linked, so shlibdeps finds them too; named for the monitor's plots and spreadsheet export.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6charts6, libxlsxwriter4")
# Without bash-completion the completion file is never loaded.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
# The udev rule reaches a reader that is plugged in already.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
