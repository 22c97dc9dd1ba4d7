# The fonts the tests draw with. Each set is a fontconfig configuration of the build's own, under
# test-fonts/<set>/ in the build tree: a folder of links to exactly the font files that the set's
# Debian packages install, a cache folder beside it, and the font names the program uses. Nothing
# of the machine's own configuration is read, so a machine with many fonts draws the same pixels
# as one with only the packages the lists install.
#
#   standard  the fonts-* packages of scripts/debian-packages-run.txt: what every installation has;
#             every test runs with it
#   rich      those and the fonts-* packages of scripts/debian-packages-test.txt: a desktop with
#             many fonts, where the system font is another face and other scripts find glyphs;
#             the drawing tests run again with it
#
# Sets MIVELO_TEST_FONTS and MIVELO_RICH_FONTS: the entry of a test's ENVIRONMENT_MODIFICATION
# property that selects the set. Every test takes one of them (tests/fonts checks that).

# The fonts-* packages named in a package list.
function(mivelo_font_packages out list)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list}")
  file(STRINGS "${list}" lines)
  set(packages)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line MATCHES "^fonts-")
      list(APPEND packages "${line}")
    endif()
  endforeach()
  set(${out} "${packages}" PARENT_SCOPE)
endfunction()

# Writes the set's configuration; sans, serif and mono list the families that each generic
# family prefers, in order.
function(mivelo_font_set name what packages sans serif mono)
  set(MIVELO_FONT_SET_DIR "${CMAKE_BINARY_DIR}/test-fonts/${name}")
  set(MIVELO_FONT_SET_WHAT "${what}")
  foreach(generic IN ITEMS SANS SERIF MONO)
    string(TOLOWER "${generic}" g)
    set(MIVELO_FONT_SET_${generic})
    foreach(family IN LISTS ${g})
      string(APPEND MIVELO_FONT_SET_${generic} "<family>${family}</family>")
    endforeach()
  endforeach()

  file(REMOVE_RECURSE "${MIVELO_FONT_SET_DIR}/files")
  set(expected)
  foreach(package IN LISTS packages)
    execute_process(COMMAND dpkg-query -L "${package}" OUTPUT_VARIABLE listing RESULT_VARIABLE failed
                    ERROR_QUIET)
    if(failed)
      message(FATAL_ERROR "The tests draw with the fonts of the Debian package ${package}, which is not "
                          "installed: scripts/install-deps.sh run test installs it.")
    endif()
    string(REPLACE "\n" ";" listing "${listing}")
    set(found 0)
    foreach(path IN LISTS listing)
      if(path MATCHES "\\.(ttf|otf|ttc|otc|pfa|pfb|pcf|pcf\\.gz|otb)$" AND NOT IS_DIRECTORY "${path}"
         AND EXISTS "${path}")
        get_filename_component(base "${path}" NAME)
        file(MAKE_DIRECTORY "${MIVELO_FONT_SET_DIR}/files/${package}")
        file(CREATE_LINK "${path}" "${MIVELO_FONT_SET_DIR}/files/${package}/${base}" SYMBOLIC)
        file(REAL_PATH "${path}" real)
        list(APPEND expected "${real}")
        set(found 1)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "The Debian package ${package} installs no font files.")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES expected)
  list(SORT expected)
  list(JOIN expected "\n" expected)
  file(WRITE "${MIVELO_FONT_SET_DIR}/expected-files.txt" "${expected}\n")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fonts.conf.in" "${MIVELO_FONT_SET_DIR}/fonts.conf" @ONLY)

  # Filling the cache now spares the first tests of a run from each scanning every file.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "FONTCONFIG_FILE=${MIVELO_FONT_SET_DIR}/fonts.conf"
                          fc-cache "${MIVELO_FONT_SET_DIR}/files"
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "fc-cache (Debian package fontconfig) could not cache the ${name} test fonts")
  endif()
endfunction()

mivelo_font_packages(mivelo_run_fonts "${PROJECT_SOURCE_DIR}/scripts/debian-packages-run.txt")
mivelo_font_packages(mivelo_test_fonts "${PROJECT_SOURCE_DIR}/scripts/debian-packages-test.txt")

mivelo_font_set(standard "those that the packages for running the program install"
                "${mivelo_run_fonts}"
                "Liberation Sans" "Liberation Serif" "Liberation Mono")
mivelo_font_set(rich "many, as on a desktop: those of the packages for running and for the tests"
                "${mivelo_run_fonts};${mivelo_test_fonts}"
                "DejaVu Sans;Noto Sans;Liberation Sans" "DejaVu Serif;Noto Serif;Liberation Serif"
                "DejaVu Sans Mono;Liberation Mono")

set(MIVELO_TEST_FONTS "FONTCONFIG_FILE=set:${CMAKE_BINARY_DIR}/test-fonts/standard/fonts.conf")
set(MIVELO_RICH_FONTS "FONTCONFIG_FILE=set:${CMAKE_BINARY_DIR}/test-fonts/rich/fonts.conf")
