# Read by CTest when it starts (a TEST_INCLUDE_FILES script, see penwick_test_suite in tests/CMakeLists.txt): lists
# the tests of one GoogleTest program and adds one CTest test per test suite, which runs that suite's tests in one
# process. A process per test would spend more time starting and leak-checking (the sanitizers' build) than most
# tests take; a process per suite keeps failures apart by suite and lets CTest spread the suites over the cores.
#
# In: PENWICK_SUITE_PROGRAM (the test program), PENWICK_SUITE_TIMEOUT (seconds per suite).
# A suite name that an earlier program added already is qualified with the program's name ("Suite@program").
# A program that cannot list its tests (not built, crashes at start) becomes one failing test of its own name.

get_filename_component(_program_name "${PENWICK_SUITE_PROGRAM}" NAME)
execute_process(COMMAND "${PENWICK_SUITE_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result TIMEOUT 60)

if(NOT _result EQUAL 0)
  add_test("${_program_name}" "${PENWICK_SUITE_PROGRAM}" --gtest_list_tests)
  return()
endif()

string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column and end with a dot ("Suite." or "Prefix/Suite.  # TypeParam = ...");
  # test lines are indented.
  if(NOT _line MATCHES "^([^ #][^ ]*)\\.")
    continue()
  endif()
  set(_suite "${CMAKE_MATCH_1}")
  if(_suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(_test "${_suite}")
  # (list(FIND) rather than if(IN_LIST): CTest reads this file without the project's policies.)
  list(FIND PENWICK_SEEN_SUITES "${_suite}" _earlier)
  if(NOT _earlier EQUAL -1)
    set(_test "${_suite}@${_program_name}")
  endif()
  list(APPEND PENWICK_SEEN_SUITES "${_suite}")
  add_test("${_test}" "${PENWICK_SUITE_PROGRAM}" "--gtest_filter=${_suite}.*" --gtest_brief=1)
  set_tests_properties("${_test}" PROPERTIES TIMEOUT "${PENWICK_SUITE_TIMEOUT}")
endforeach()
