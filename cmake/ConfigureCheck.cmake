# Run by the "BuildOptions.Configures*" tests: configures the tree in a fresh folder one way the
# project offers (a preset, a plain configure, the tests off) and fails when it does not generate.
# CI builds only the ci preset, so a folder that uses what only that preset finds, or sets
# properties on test targets without asking whether tests are built, breaks exactly these.
# Arguments: -DSOURCE=<tree> -DBINARY=<scratch folder> -DGENERATOR=<generator>
#            -DOPTIONS=<configure options, separated by |>
file(REMOVE_RECURSE "${BINARY}")
string(REPLACE "|" ";" options "${OPTIONS}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}" ${options}
  WORKING_DIRECTORY "${SOURCE}"
  RESULT_VARIABLE result
  OUTPUT_QUIET
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${BINARY}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with '${OPTIONS}' failed:\n${errors}")
endif()
message(STATUS "configuring with '${OPTIONS}' works")
