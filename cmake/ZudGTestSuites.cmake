# Read by CTest when it starts: registers one test per GoogleTest suite of one program, listed
# by the program itself after a build changed it. The caller sets zud_suites_exe, _dir, _list,
# _env, _labels and _include (its own file).
#
# A suite runs as one process: each process pays the program's start-up, and under the
# sanitizers its leak check at exit, which cost more than most tests themselves.

get_filename_component(zud_suites_name "${zud_suites_exe}" NAME)
if(NOT EXISTS "${zud_suites_exe}")
  add_test("${zud_suites_name}_NOT_BUILT" "${zud_suites_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${zud_suites_list}" OR
   NOT "${zud_suites_list}" IS_NEWER_THAN "${zud_suites_exe}" OR
   NOT "${zud_suites_list}" IS_NEWER_THAN "${zud_suites_include}" OR
   NOT "${zud_suites_list}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  set(zud_suites_out "")
  execute_process(COMMAND "${zud_suites_exe}" --gtest_list_tests
    WORKING_DIRECTORY "${zud_suites_dir}"
    OUTPUT_VARIABLE zud_suites_out ERROR_VARIABLE zud_suites_err
    RESULT_VARIABLE zud_suites_rc TIMEOUT 120)
  # Environment entries and the filter as bracket arguments: nothing in them is read as CMake.
  set(zud_suites_props "")
  foreach(entry IN LISTS zud_suites_env)
    string(APPEND zud_suites_props " [==[${entry}]==]")
  endforeach()
  # Skipped only when every test of the suite was: gtest then passed none and lists the
  # skipped ones last, with no failure after them.
  set(zud_suites_skip "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]+\n)*\\[  SKIPPED \\] [^\n]+\n?$")
  set(zud_suites_text "")
  if(NOT zud_suites_rc EQUAL 0)
    # Listing failed: a test that lists again shows why where every failure is read.
    string(APPEND zud_suites_text
      "add_test([==[${zud_suites_name}_LIST]==] [==[${zud_suites_exe}]==] --gtest_list_tests)\n")
  else()
    string(REPLACE ";" "\\;" zud_suites_out "${zud_suites_out}")
    string(REPLACE "\n" ";" zud_suites_lines "${zud_suites_out}")
    foreach(line IN LISTS zud_suites_lines)
      # Suite lines start in the first column and end with a dot, before an optional comment
      # (typed suites); test lines are indented; gtest_main's greeting is neither.
      if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND zud_suites_text
          "add_test([==[${suite}]==] [==[${zud_suites_exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${zud_suites_dir}]==]"
          " ENVIRONMENT${zud_suites_props} LABELS [==[${zud_suites_labels}]==] TIMEOUT 1800"
          " SKIP_REGULAR_EXPRESSION [==[${zud_suites_skip}]==])\n")
      endif()
    endforeach()
  endif()
  file(WRITE "${zud_suites_list}" "${zud_suites_text}")
endif()
include("${zud_suites_list}")
