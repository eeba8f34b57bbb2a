# vn_interop_test(name SOURCES ... LIBS ... [TIMEOUT s] [NO_QT]) : a vn_test against real servers
# from the system. Its cases carry the labels "interop" and "e2e": ctest -L interop runs them alone,
# ctest -L e2e runs them with the other end-to-end tests.
function(vn_interop_test name)
  vn_test(${name} LABEL interop ${ARGN})
  if(NOT TARGET ${name})
    return()
  endif()
  # The cases are known only when ctest runs the discovery, so the second label is added by a
  # script ctest reads after the discovered list (<target>_TESTS).
  set(_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${_script}"
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"interop;e2e\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_script}")
endfunction()
