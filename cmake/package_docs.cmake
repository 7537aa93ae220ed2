# What a Debian package carries beside its programs: man pages (made from
# packaging/man/*.scd with scdoc), the desktop entry of the manual mode with its
# icon and AppStream data, and /usr/share/doc/pingfen (copyright, changelog).
set(doc_dir usr/share/doc/pingfen)

find_program(PINGFEN_SCDOC scdoc)
find_program(PINGFEN_GZIP gzip)
file(GLOB man_sources CONFIGURE_DEPENDS ${package_dir}/man/*.scd)
set(man_pages)
if(PINGFEN_SCDOC AND PINGFEN_GZIP)
  foreach(source ${man_sources})
    get_filename_component(page ${source} NAME_WLE)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    set(out ${package_build}/man/${page}.gz)
    add_custom_command(OUTPUT ${out}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${package_build}/man
                       COMMAND sh -c "\"$0\" <\"$1\" | \"$2\" -n -9 >\"$3\""
                               ${PINGFEN_SCDOC} ${source} ${PINGFEN_GZIP} ${out}
                       DEPENDS ${source} COMMENT "Man page ${page}" VERBATIM)
    list(APPEND man_pages ${out})
    install(FILES ${out} DESTINATION usr/share/man/man${section} COMPONENT pingfen)
  endforeach()
else()
  message(WARNING "scdoc (or gzip) not found: the package ships no man pages")
endif()

# The changelog, compressed as Debian keeps it.
set(changelog ${package_build}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND sh -c "\"$0\" -n -9 <\"$1\" >\"$2\"" ${PINGFEN_GZIP}
                           ${package_dir}/changelog ${changelog}
                   DEPENDS ${package_dir}/changelog VERBATIM)
add_custom_target(pingfen-package-docs ALL DEPENDS ${man_pages} ${changelog})

install(FILES ${package_dir}/copyright ${changelog} DESTINATION ${doc_dir} COMPONENT pingfen)
install(FILES ${package_dir}/org.pingfen.Pingfen.desktop DESTINATION usr/share/applications
        COMPONENT pingfen)
install(FILES ${package_dir}/org.pingfen.Pingfen.metainfo.xml DESTINATION usr/share/metainfo
        COMPONENT pingfen)
install(FILES ${package_dir}/org.pingfen.Pingfen.svg DESTINATION usr/share/icons/hicolor/scalable/apps
        COMPONENT pingfen)
# The documents the man pages point to.
foreach(doc README.md docs/office-grader.md docs/paper-format.md docs/exam-centre.md)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${doc})
    install(FILES ${PROJECT_SOURCE_DIR}/${doc} DESTINATION ${doc_dir} COMPONENT pingfen)
  endif()
endforeach()
