# zud_check_qmldir(<qmldir>): stops with an error when <qmldir> declares a type whose file is
# not beside it; Qt would only find out at run time, failing every import of the folder.
# As a script: cmake -DQMLDIR=<qmldir> -P CheckQmldir.cmake
function(zud_check_qmldir qmldir)
  get_filename_component(dir ${qmldir} DIRECTORY)
  file(STRINGS ${qmldir} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(singleton +)?[A-Z][A-Za-z0-9_]* +[0-9.]+ +([^ ]+)$")
      if(NOT EXISTS ${dir}/${CMAKE_MATCH_2})
        message(FATAL_ERROR "${qmldir} declares ${CMAKE_MATCH_2}, which is not in ${dir}")
      endif()
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QMLDIR)
  zud_check_qmldir(${QMLDIR})
endif()
