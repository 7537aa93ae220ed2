# The Debian package: `cpack -G DEB` in the build folder makes
# pingfen_<version>_amd64.deb. It installs the program folder
# (/opt/pingfen/bin: pingfen, pingfen-window, the graders it ships -
# checkfile-grader and pingfen-office-grader -, the players, layout.ini), the
# settings folder /etc/pingfen (pingfen.ini, the default grader table
# torvex.mdb and setup data sysdata/info.mdb, all conffiles), the state folder
# /var/lib/pingfen, the tools and links to the commands on the PATH
# (/usr/bin), man pages, a desktop entry with its icon and AppStream data, and
# /usr/share/doc/pingfen. Programs join it through pingfen_install_program.
set(package_dir ${PROJECT_SOURCE_DIR}/packaging)
set(package_build ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${package_build})

# ---- the program folder's layout and the settings folder --------------------
set(PINGFEN_SETTINGS_FOLDER /${PINGFEN_SETTINGS_DIR})
set(PINGFEN_STATE_FOLDER /${PINGFEN_STATE_DIR})
configure_file(${package_dir}/layout.ini.in ${package_build}/layout.ini @ONLY)
install(FILES ${package_build}/layout.ini DESTINATION ${PINGFEN_PROGRAM_DIR} COMPONENT pingfen)
install(FILES ${PROJECT_SOURCE_DIR}/app/pingfen.ini DESTINATION ${PINGFEN_SETTINGS_DIR}
        COMPONENT pingfen)
install(DIRECTORY DESTINATION ${PINGFEN_STATE_DIR} COMPONENT pingfen)

# The default grader table and setup data, made from their SQL with the
# sqlite3 command-line tool (the files are plain SQLite, as the shell's are).
find_program(PINGFEN_SQLITE3 sqlite3)
set(default_databases)
foreach(pair "torvex.sql=torvex.mdb" "info.sql=sysdata/info.mdb")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 sql)
  list(GET pair 1 database)
  if(NOT PINGFEN_SQLITE3)
    message(WARNING "sqlite3 not found: the package ships no ${database}")
    continue()
  endif()
  set(out ${package_build}/settings/${database})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
                     COMMAND ${CMAKE_COMMAND} -E rm -f ${out}
                     COMMAND ${PINGFEN_SQLITE3} -bail ${out} < ${package_dir}/${sql}
                     DEPENDS ${package_dir}/${sql}
                     COMMENT "Default ${database} from packaging/${sql}" VERBATIM)
  list(APPEND default_databases ${out})
  get_filename_component(database_dir ${database} DIRECTORY)
  install(FILES ${out} DESTINATION ${PINGFEN_SETTINGS_DIR}/${database_dir} COMPONENT pingfen)
endforeach()
add_custom_target(pingfen-default-settings ALL DEPENDS ${default_databases})

# ---- commands on the PATH -------------------------------------------------
# pingfen-batch has its own link (tools/batch).
foreach(command pingfen pingfen-window pingfen-office-grader)
  pingfen_link_on_path(${command})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/package_docs.cmake)

# ---- the Debian package ---------------------------------------------------
set(CPACK_PACKAGE_NAME pingfen)
set(CPACK_PACKAGE_VENDOR "pingfen")
set(CPACK_PACKAGE_CONTACT "pingfen maintainers <pingfen@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Grading module of a computer-skills practice exam")
# The long description, below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "pingfen grades the paper an exam shell hands it: choice, true/false and\n\
fill-in questions by comparison, typing by formula, hands-on tasks (files,\n\
office documents) by external grader programs. It writes the scores back,\n\
totals the levels and hands the score line to the shell, silently or in a\n\
results window. pingfen-batch grades a whole room.")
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

# The operator's files: an upgrade keeps their edits.
set(conffiles ${package_build}/conffiles)
file(WRITE ${conffiles} "/${PINGFEN_SETTINGS_DIR}/pingfen.ini\n")
if(PINGFEN_SQLITE3)
  file(APPEND ${conffiles} "/${PINGFEN_SETTINGS_DIR}/torvex.mdb\n")
  file(APPEND ${conffiles} "/${PINGFEN_SETTINGS_DIR}/sysdata/info.mdb\n")
endif()
# The score service is a package of its own (tools/score-service/build-deb.sh).
# preinst/postinst/postrm: the settings file's move to /etc/pingfen, the
# state folder, and purge removing everything runs wrote.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles} ${package_dir}/preinst ${package_dir}/postinst
                                       ${package_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
