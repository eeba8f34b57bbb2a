# Helpers that give every library, program and test the same shape.

include(VnPrecompiledHeaders)
include(VnAutomoc)

# UNITY_BATCH n: at most n sources in one unity source. The ci preset joins 16; a target whose single
# unity source takes over about 20 s to compile is split, so that two cores share it.
function(_vn_unity_batch name size)
  if(size)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# vn_qt_library(name SOURCES ... [LIBS ...] [PUBLIC_LIBS ...] [UNITY_BATCH n]) : a static library
# of Qt code.
function(vn_qt_library name)
  cmake_parse_arguments(ARG "" "UNITY_BATCH" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  _vn_unity_batch(${name} "${ARG_UNITY_BATCH}")
  vn_moc_join(${name})
  vn_pch_join(${name})
endfunction()

# The optimization of test programs' own code, after the build type's (last -O wins). At -O2 three
# quarters of a test source's compile time goes to optimizing the test code, which only calls the
# product and compares what it gives; -DVN_TEST_OPTIMIZE=-Og keeps the product at the build type's
# level and nearly halves a test source's compile.
set(VN_TEST_OPTIMIZE "" CACHE STRING "Optimization option for test programs' own sources (empty: the build type's)")

# Test programs link in most of the product, so with debug sections each one carries its own copy
# of the product's line tables: two fifths of a test program's size, which the build folder holds
# eight hundred times over. The objects keep their debug information either way, and failures are
# read from the test's own file and line messages.
option(VN_TEST_LINK_DEBUG "Keep debug sections in linked test programs" ON)

# vn_test(name LABEL unit|widget|e2e|native SOURCES ... LIBS ... [TIMEOUT s] [NO_QT] [UNITY_BATCH n])
# Every case of a GoogleTest binary becomes its own ctest test, so ctest -j spreads them.
function(vn_test name)
  if(NOT VN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_QT" "LABEL;TIMEOUT;UNITY_BATCH;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "vn_test(${name}): LABEL is required")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _vn_unity_batch(${name} "${ARG_UNITY_BATCH}")
  if(VN_TEST_OPTIMIZE)
    target_compile_options(${name} PRIVATE ${VN_TEST_OPTIMIZE})
    # At -Og GCC follows fewer values through inlined std::optional and QString copies and takes
    # members set on every path for maybe uninitialized; the product's own sources keep the
    # warning at the build type's level, where it is reliable.
    if(VN_TEST_OPTIMIZE STREQUAL "-Og")
      target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
  if(NOT VN_TEST_LINK_DEBUG)
    target_link_options(${name} PRIVATE -Wl,--strip-debug)
  endif()
  if(ARG_NO_QT)
    # No precompiled header: with the standard headers precompiled, GCC 12 reports -Warray-bounds
    # false positives in inlined std::string code of two native tests, and the gain is small.
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vn_testsupport_main)
    vn_moc_join(${name})
    vn_pch_join(${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  # Tests naming one lock never run at the same time (two whole apps on one machine, say).
  set(lock_property)
  if(ARG_RESOURCE_LOCK)
    set(lock_property RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock_property})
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
