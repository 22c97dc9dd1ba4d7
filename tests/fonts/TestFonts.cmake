# The fonts the tests draw with. Each set is a fontconfig configuration of the build's own, under
# test-fonts/<set>/ in the build tree: a folder of links to exactly the font files that the set's
# Debian packages install, a cache folder beside it, and the rules by which fontconfig turns names
# into faces: the ones a fresh Debian 12 system enables (fontconfig's defaults and those that the
# set's font packages enable). Nothing of the machine's own or the user's configuration is read, so
# a machine with many fonts draws and names faces as one with only the packages the lists install.
#
#   standard  the fonts-* packages of scripts/debian-packages-run.txt: what every installation has;
#             every test runs with it
#   rich      those and the fonts-* packages of scripts/debian-packages-test.txt: a desktop with
#             many fonts, where the system font is another face and other scripts find glyphs;
#             the drawing tests run again with it
#
# Sets MIVELO_TEST_FONTS and MIVELO_RICH_FONTS: the entry of a test's ENVIRONMENT_MODIFICATION
# property that selects the set. Every test takes one of them (tests/fonts checks that).

include("${PROJECT_SOURCE_DIR}/cmake/FontPackages.cmake")

# fontconfig's rules that Debian 12 enables by default (/etc/fonts/conf.d of a fresh system, without
# the user's and the administrator's own files), from fontconfig-config's folder of rules.
set(MIVELO_FONTCONFIG_RULES_DIR /usr/share/fontconfig/conf.avail)
set(MIVELO_FONTCONFIG_DEFAULT_RULES
    10-hinting-slight.conf 10-scale-bitmap-fonts.conf 10-yes-antialias.conf 11-lcdfilter-default.conf
    20-unhint-small-vera.conf 30-metric-aliases.conf 40-nonlatin.conf 45-generic.conf 45-latin.conf
    48-spacing.conf 49-sansserif.conf 60-generic.conf 60-latin.conf 65-fonts-persian.conf
    65-nonlatin.conf 69-unifont.conf 70-no-bitmaps.conf 80-delicious.conf 90-synthetic.conf)

# Writes the set's configuration.
function(mivelo_font_set name what packages)
  set(MIVELO_FONT_SET_DIR "${CMAKE_BINARY_DIR}/test-fonts/${name}")
  set(MIVELO_FONT_SET_WHAT "${what}")

  file(REMOVE_RECURSE "${MIVELO_FONT_SET_DIR}/files")
  set(expected)
  set(rules)
  foreach(rule IN LISTS MIVELO_FONTCONFIG_DEFAULT_RULES)
    if(NOT EXISTS "${MIVELO_FONTCONFIG_RULES_DIR}/${rule}")
      message(FATAL_ERROR "fontconfig's rule ${MIVELO_FONTCONFIG_RULES_DIR}/${rule} is missing "
                          "(Debian package fontconfig-config)")
    endif()
    list(APPEND rules "${MIVELO_FONTCONFIG_RULES_DIR}/${rule}")
  endforeach()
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
      # The rules a font package enables on installation, as a fresh system reads them.
      if(path MATCHES "^/etc/fonts/conf\\.d/[^/]+\\.conf$")
        list(APPEND rules "${path}")
      endif()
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
  # fontconfig reads its rule folder in the order of the file names.
  set(by_name)
  foreach(rule IN LISTS rules)
    get_filename_component(base "${rule}" NAME)
    list(APPEND by_name "${base}|${rule}")
  endforeach()
  list(SORT by_name)
  set(MIVELO_FONT_SET_RULES)
  foreach(entry IN LISTS by_name)
    string(REGEX REPLACE "^[^|]*\\|" "" rule "${entry}")
    string(APPEND MIVELO_FONT_SET_RULES "  <include>${rule}</include>\n")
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
                "${mivelo_run_fonts}")
mivelo_font_set(rich "many, as on a desktop: those of the packages for running and for the tests"
                "${mivelo_run_fonts};${mivelo_test_fonts}")

set(MIVELO_TEST_FONTS "FONTCONFIG_FILE=set:${CMAKE_BINARY_DIR}/test-fonts/standard/fonts.conf")
set(MIVELO_RICH_FONTS "FONTCONFIG_FILE=set:${CMAKE_BINARY_DIR}/test-fonts/rich/fonts.conf")
