# Helpers that give every library, program and test the same shape.

include(VnPrecompiledHeaders)
include(VnAutomoc)

# vn_qt_library(name SOURCES ... [LIBS ...]) : a static library of Qt code.
function(vn_qt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  vn_moc_join(${name})
  vn_pch_join(${name})
endfunction()

# vn_test(name LABEL unit|widget|e2e|native SOURCES ... LIBS ... [TIMEOUT s] [NO_QT])
# Every case of a GoogleTest binary becomes its own ctest test, so ctest -j spreads them.
function(vn_test name)
  if(NOT VN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_QT" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "vn_test(${name}): LABEL is required")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_NO_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vn_testsupport_main)
    vn_moc_join(${name})
    vn_pch_join(${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
