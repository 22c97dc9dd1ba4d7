# Run by CPack after its staging install, for the .deb only: adds the files that belong to the Debian
# package and not to a plain `cmake --install`, and strips the program the way Debian's own packages
# are stripped (CPack's strip leaves the .comment and .note sections in).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(COPY "${CPACK_MIVELO_DEBIAN_CHANGELOG}" DESTINATION "${root}/${CPACK_MIVELO_DOCDIR}"
     FILE_PERMISSIONS ${readable})
file(COPY "${CPACK_MIVELO_LINTIAN_OVERRIDES}" DESTINATION "${root}/share/lintian/overrides"
     FILE_PERMISSIONS ${readable})

if(CPACK_MIVELO_STRIP)
  file(GLOB programs "${root}/bin/*")
  foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_MIVELO_STRIP}" --remove-section=.comment --remove-section=.note
                            "${program}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "strip failed on ${program}")
    endif()
  endforeach()
endif()
