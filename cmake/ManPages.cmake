# The man pages of every installed program, made at build time from one
# source each: help2man from the --help and --version of the tools that
# have them (FROM_HELP; docs/man/NAME.h2m gives the page's NAME line, and
# see-also.h2m every page's SEE ALSO), pandoc from docs/man/NAME.md for the
# programs that take no options (FROM_MARKDOWN). Both tools are
# installed by scripts/ensure-tools.sh; a configure without them stops and
# says so, unless the pages are turned off (-DCHECKER_MAN_PAGES=OFF).
# Installed in share/man/man1, and so in the Debian package.
option(CHECKER_MAN_PAGES "Make and install the man pages (needs help2man and pandoc)" ON)

function(add_man_pages)
  cmake_parse_arguments(PAGES "" "" "FROM_HELP;FROM_MARKDOWN" ${ARGN})
  find_program(HELP2MAN help2man)
  find_program(PANDOC pandoc)
  if(NOT HELP2MAN OR NOT PANDOC)
    message(FATAL_ERROR "The man pages need help2man and pandoc, which are not installed: "
                        "run scripts/ensure-tools.sh (or apt-get install help2man pandoc), "
                        "or configure with -DCHECKER_MAN_PAGES=OFF")
  endif()
  set(folder ${CMAKE_BINARY_DIR}/man)
  set(source "Contest checker ${PROJECT_VERSION}")
  set(pages)
  foreach(target ${PAGES_FROM_HELP})
    set(page ${folder}/${target}.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${HELP2MAN} --no-info --section=1 --source=${source}
              --include=${PROJECT_SOURCE_DIR}/docs/man/${target}.h2m
              --include=${PROJECT_SOURCE_DIR}/docs/man/see-also.h2m --output=${page} $<TARGET_FILE:${target}>
      DEPENDS ${target} ${PROJECT_SOURCE_DIR}/docs/man/${target}.h2m ${PROJECT_SOURCE_DIR}/docs/man/see-also.h2m
      COMMENT "Man page of ${target}, from its --help" VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  foreach(name ${PAGES_FROM_MARKDOWN})
    set(page ${folder}/${name}.1)
    set(markdown ${PROJECT_SOURCE_DIR}/docs/man/${name}.md)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${PANDOC} --standalone --from=markdown --to=man --metadata=footer:${source}
              --output=${page} ${markdown}
      DEPENDS ${markdown}
      COMMENT "Man page of ${name}, from docs/man/${name}.md" VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
