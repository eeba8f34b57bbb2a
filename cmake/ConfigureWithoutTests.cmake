# Run by the test "BuildOptions.ConfiguresWithoutTests": configures the tree with the tests and
# benchmarks off in a fresh folder. A folder that sets properties on test targets without asking
# whether tests are built breaks exactly this configure, which the usual builds never run.
# Arguments: -DSOURCE=<tree> -DBINARY=<scratch folder> -DGENERATOR=<generator>
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}"
          -DVN_BUILD_TESTS=OFF -DVN_BUILD_BENCH=OFF
  RESULT_VARIABLE result
  OUTPUT_QUIET
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${BINARY}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with VN_BUILD_TESTS=OFF failed:\n${errors}")
endif()
message(STATUS "configuring with VN_BUILD_TESTS=OFF works")
