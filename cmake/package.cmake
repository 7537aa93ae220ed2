# The Debian package: `cpack -G DEB` in the build folder makes
# pingfen_<version>_amd64.deb. It installs the program folder
# (/opt/pingfen/bin: pingfen, the graders it ships - checkfile-grader and
# pingfen-office-grader -, pingfen.ini) and the tools
# (/usr/bin). Programs join it through pingfen_install_program.
set(CPACK_PACKAGE_NAME pingfen)
set(CPACK_PACKAGE_VENDOR "pingfen")
set(CPACK_PACKAGE_CONTACT "pingfen maintainers <pingfen@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Grading module of a computer-skills practice exam")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_SET_DESTDIR OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# iconv's GB18030 tables come with libc; the sample exam reads with sqlite3.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3")

# pingfen.ini is the operator's file: an upgrade keeps their edits.
set(conffiles ${CMAKE_BINARY_DIR}/package/conffiles)
file(WRITE ${conffiles} "/${PINGFEN_PROGRAM_DIR}/pingfen.ini\n")
# The score service is a package of its own (tools/score-service/build-deb.sh).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles})

include(CPack)
