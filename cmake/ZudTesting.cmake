# Test registration. Every suite runs with LC_ALL=C and the offscreen platform; suites that
# need a real display carry the label "xvfb" and run under xvfb-run.

# zud_xvfb_run(<out> <screen>): the command that runs a test under an X server of its own whose
# screen is <screen> ("1920x1080x24"). -noreset: a server resets when its last client goes and
# refuses a client that connects meanwhile (about 1 in 100 at once, more on a busy machine), such
# as the next program a test starts.
function(zud_xvfb_run out screen)
  set(${out} xvfb-run -a -s "-screen 0 ${screen} -noreset" PARENT_SCOPE)
endfunction()

set(ZUD_TEST_ENV "LC_ALL=C;TZ=Asia/Shanghai;QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QTWEBENGINE_DISABLE_SANDBOX=1")

# zud_sanitized_build_wants(<out> ASAN TSAN): true when the current build should hold a suite
# that declared the given sanitizers. Plain builds hold every suite.
function(zud_build_wants out asan tsan)
  if(NOT ZUD_SANITIZE)
    set(${out} TRUE PARENT_SCOPE)
  elseif(ZUD_SANITIZE MATCHES "thread")
    set(${out} ${tsan} PARENT_SCOPE)
  else()
    set(${out} ${asan} PARENT_SCOPE)
  endif()
endfunction()

# zud_add_gtest(<name> SOURCES ... LIBS ... [ASAN] [TSAN] [XVFB] [OWN_MAIN])
function(zud_add_gtest name)
  cmake_parse_arguments(A "ASAN;TSAN;XVFB;OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  zud_build_wants(wanted "${A_ASAN}" "${A_TSAN}")
  if(NOT wanted)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  set(labels gtest)
  if(A_XVFB)
    list(APPEND labels xvfb)
  endif()
  # One test per suite of the program, listed when CTest starts (see ZudGTestSuites.cmake).
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(zud_suites_exe [==[$<TARGET_FILE:${name}>]==])
set(zud_suites_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(zud_suites_list [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(zud_suites_env [==[${ZUD_TEST_ENV}]==])
set(zud_suites_labels [==[${labels}]==])
set(zud_suites_include \"\${CMAKE_CURRENT_LIST_FILE}\")
include([==[${PROJECT_SOURCE_DIR}/cmake/ZudGTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# A console line of the project's own QML that no clean run prints: a binding loop, a script
# TypeError or a value a property cannot take, in a file under qrc:/zud/.
set(ZUD_QML_CONSOLE_FAULT
  "qrc:/zud/[^ :]+[.](qml|js):[0-9:]* (QML [^:]*: Binding loop detected|TypeError|Unable to assign)")

# zud_add_qml_tests(<name> RUNNER <exe> DIR <dir> [XVFB] [CLEAN_CONSOLE]): one Qt Quick Test run
# over a folder. A run on a real screen (XVFB), or one marked CLEAN_CONSOLE, fails when the
# console shows a binding loop, a TypeError or a failed assignment of the project's own QML, at
# exit included.
function(zud_add_qml_tests name)
  cmake_parse_arguments(A "XVFB;CLEAN_CONSOLE" "RUNNER;DIR" "" ${ARGN})
  if(ZUD_SANITIZE AND NOT ZUD_SANITIZED_QML)
    return()
  endif()
  if(A_XVFB)
    zud_xvfb_run(xvfb 1920x1080x24)
    add_test(NAME ${name} COMMAND ${xvfb} $<TARGET_FILE:${A_RUNNER}> -input ${A_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "qml;xvfb"
      ENVIRONMENT "LC_ALL=C;TZ=Asia/Shanghai;QTWEBENGINE_DISABLE_SANDBOX=1")
  else()
    add_test(NAME ${name} COMMAND ${A_RUNNER} -input ${A_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "qml" ENVIRONMENT "${ZUD_TEST_ENV}")
  endif()
  if(A_XVFB OR A_CLEAN_CONSOLE)
    set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "${ZUD_QML_CONSOLE_FAULT}")
  endif()
  # A fresh checkout has no timings of earlier runs, and CTest would start these whole-folder
  # runs after the short suites, one after another at the end; a cost starts them first. The
  # largest folder took over 300 seconds beside two CPU hogs per core: the bound only catches a
  # hang.
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 COST 20)
endfunction()

# Fuzzing in CI shares one budget among all targets, so adding a target does not lengthen the
# run; scripts/fuzz.sh runs any one target for longer.
set(ZUD_FUZZ_BUDGET 360 CACHE STRING "Seconds of fuzzing shared by all fuzz targets in a test run")

# zud_add_fuzzer(<name> SOURCES ... LIBS ... [SECONDS n] [CORPUS <dir>] [DICT <file>]): a
# libFuzzer target, run as a test in the fuzzing build for its share of ZUD_FUZZ_BUDGET, or for at
# most n seconds when given. The seeds in CORPUS are copied into the target's working corpus in
# the build tree, which the runs grow (the source folder is never written); DICT is a libFuzzer
# dictionary of the format's tokens.
function(zud_add_fuzzer name)
  cmake_parse_arguments(A "" "SECONDS;CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
  if(NOT ZUD_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  if(A_CORPUS)
    get_filename_component(seeds ${A_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB seed_files CONFIGURE_DEPENDS ${seeds}/*)
    if(NOT seed_files)
      message(FATAL_ERROR "${name}: no seeds in ${seeds}")
    endif()
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E copy ${seed_files} ${corpus}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${seed_files}
      COMMENT "Seeding the corpus of ${name}")
    add_custom_target(${name}_seeds DEPENDS ${stamp})
    add_dependencies(${name} ${name}_seeds)
  endif()
  set(dict)
  if(A_DICT)
    get_filename_component(dict_file ${A_DICT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(dict -dict=${dict_file})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZUD_FUZZERS ${name})
  set_property(GLOBAL PROPERTY ZUD_FUZZER_${name}_SECONDS ${A_SECONDS})
  set_property(GLOBAL PROPERTY ZUD_FUZZER_${name}_ARGS -rss_limit_mb=2048 -print_final_stats=1
    ${dict} ${corpus})
  get_property(deferred GLOBAL PROPERTY ZUD_FUZZ_TESTS_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY ZUD_FUZZ_TESTS_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zud_add_fuzz_tests)
  endif()
endfunction()

# Once every target is known: one test per target with its share of the budget.
function(zud_add_fuzz_tests)
  get_property(fuzzers GLOBAL PROPERTY ZUD_FUZZERS)
  list(LENGTH fuzzers count)
  math(EXPR share "${ZUD_FUZZ_BUDGET} / ${count}")
  if(share LESS 1)
    set(share 1)
  endif()
  foreach(name ${fuzzers})
    get_property(cap GLOBAL PROPERTY ZUD_FUZZER_${name}_SECONDS)
    get_property(args GLOBAL PROPERTY ZUD_FUZZER_${name}_ARGS)
    set(seconds ${share})
    if(cap AND cap LESS seconds)
      set(seconds ${cap})
    endif()
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}> -max_total_time=${seconds} ${args})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz" ENVIRONMENT "${ZUD_TEST_ENV}"
      TIMEOUT 600)
  endforeach()
endfunction()

# zud_add_benchmark(<name> SOURCES ... LIBS ...): built in every plain build, never timed by CTest.
function(zud_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(ZUD_SANITIZE OR NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endfunction()
