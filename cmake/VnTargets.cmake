# Helpers that give every library, program and test the same shape.

# Qt headers compiled once per target; unity builds in the ci preset keep the count of targets low.
set(VN_QT_PCH <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QList>
              <QtCore/QHash> <QtCore/QByteArray> <memory> <functional> <string> <vector>)

# vn_qt_library(name SOURCES ... [LIBS ...]) : a static library of Qt code.
function(vn_qt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_precompile_headers(${name} PRIVATE ${VN_QT_PCH})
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
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_precompile_headers(${name} PRIVATE ${VN_QT_PCH})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vn_fuzz_harness(name LABEL unit|native SOURCES ... [LIBS ...] CORPUS folder [TIMEOUT s])
# A wire parser's fuzz entry (LLVMFuzzerTestOneInput) with its corpus. In the fuzz preset it is a
# libFuzzer program; elsewhere it links the replay main of vn_fuzz_replay. Either way one ctest
# test runs every corpus file once, a regression run without new fuzzing, so the ci preset runs
# the corpora with GCC and the asan preset under its sanitizers.
if(VN_BUILD_TESTS AND NOT TARGET vn_fuzz_harnesses)
  add_custom_target(vn_fuzz_harnesses)
endif()
function(vn_fuzz_harness name)
  if(NOT VN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LABEL;CORPUS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL OR NOT ARG_CORPUS)
    message(FATAL_ERROR "vn_fuzz_harness(${name}): LABEL and CORPUS are required")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  get_filename_component(corpus "${ARG_CORPUS}" ABSOLUTE)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(VN_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # -runs=0: execute the corpus, mutate nothing; a failing input is kept in the build folder.
    set(run_args -runs=0 "-artifact_prefix=${CMAKE_BINARY_DIR}/tests/${name}-" "${corpus}")
  else()
    target_link_libraries(${name} PRIVATE vn_fuzz_replay)
    set(run_args "${corpus}")
  endif()
  add_dependencies(vn_fuzz_harnesses ${name})
  add_test(NAME Fuzz.${name} COMMAND ${name} ${run_args})
  set_tests_properties(Fuzz.${name} PROPERTIES LABELS "${ARG_LABEL};fuzz" TIMEOUT ${ARG_TIMEOUT}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
