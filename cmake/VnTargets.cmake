# Helpers that give every library, program and test the same shape.

# The shared test programs of small folders are made at the end of the tree (below), before the
# passes that read every target: precompiled headers, moc, the test folders' options.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vn_test_bundle_join)
# The test folders' other code takes the test programs' options before the precompiled headers are
# grouped, as test code shares a header only with test code.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vn_test_folders_code)

include(VnTreeTargets)
include(VnPrecompiledHeaders)
include(VnAutomoc)
# Last: its pass rewrites the test code's path definitions once the shared programs and the
# precompiled headers, which it reads, are made.
include(VnBuildPaths)

# UNITY_BATCH n: at most n sources in one unity source. The ci preset joins 16 (32 in the shared test
# programs); a target whose single unity source takes over about 20 s to compile is split, so that
# two cores share it.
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
# product and compares what it gives; -DVN_TEST_OPTIMIZE=-O0 keeps the product at the build type's
# level. -Og nearly halves a test source's compile; -O0 takes a sixth to a half off that again, as
# -Og's passes still run over every Qt and GoogleTest function the tests instantiate. Test code
# then shares precompiled headers made at its own level (VnPrecompiledHeaders).
set(VN_TEST_OPTIMIZE "" CACHE STRING "Optimization option for test programs' own sources (empty: the build type's)")

# Test programs link in most of the product, so with debug sections each one carries its own copy
# of the product's line tables: two fifths of a test program's size, which the build folder holds
# eight hundred times over. The objects keep their debug information either way, and failures are
# read from the test's own file and line messages.
option(VN_TEST_LINK_DEBUG "Keep debug sections in linked test programs" ON)

# Most test programs hold one or two sources, and each unity source pays about a second for loading
# its precompiled header and as much again for what every test source instantiates, so a folder of
# small programs cost many times its tests. With VN_TEST_BUNDLES the sources of a folder's test
# programs build into one shared program, in as few unity sources as its batch allows. Each program
# keeps its name, label, time-out, lock and every setting its CMakeLists gives it after vn_test:
# it becomes a small program that starts the shared one on its own tests (test_unit_forward.cpp,
# compiled once and linked under every name), and ctest runs it as before. Programs whose
# definitions disagree (one name, two values), or that go to another output folder, get a shared
# program of their own. OWN_PROGRAM keeps a program out of its folder's shared one: for sources
# that set process-wide state before main (a scale factor for every window, say), which would reach
# every test of the shared program.
# Places of each share in cmake/test-resources.json and in the file scripts/test writes.
set(VN_TEST_SHARE_PLACES 4)
# Most folders hold one or two test sources, so their shared programs are still small: at the end
# of the tree each is joined, in the order the tree adds them, into the first joined program whose
# sources it still fits in one unity source with.
option(VN_TEST_BUNDLES "Build the test programs of one folder into one shared program" OFF)
# Test sources are built with little optimization, so most of a unity source's time goes to reading
# and instantiating what every test source uses again: two unity sources of sixteen cost a third
# more than one of thirty-two. The shared test programs may take a larger batch than the product.
# Beyond thirty-two it stops paying: one of sixty-four took from 15% less to 11% more than its two
# halves, as the compiler's later passes grow faster than the source.
set(VN_TEST_UNITY_BATCH "" CACHE STRING "Unity batch of the shared test programs (empty: the build's)")
if(VN_TEST_UNITY_BATCH)
  set(_vn_test_batch "${VN_TEST_UNITY_BATCH}")
else()
  set(_vn_test_batch "${CMAKE_UNITY_BUILD_BATCH_SIZE}")
endif()
if(VN_TEST_BUNDLES AND VN_BUILD_TESTS)
  add_library(vn_test_unit_forward OBJECT "${CMAKE_CURRENT_LIST_DIR}/../platform/testsupport/test_unit_forward.cpp")
  set_target_properties(vn_test_unit_forward PROPERTIES UNITY_BUILD OFF)
endif()

# What vn_test gives a test program's own code, for other code built only for the tests.
function(_vn_test_code_options target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND VN_TEST_LINK_OPTIONS)
    target_link_options(${target} PRIVATE ${VN_TEST_LINK_OPTIONS})
  endif()
  if(VN_TEST_OPTIMIZE OR NOT VN_TEST_LINK_DEBUG)
    set_property(TARGET ${target} PROPERTY VN_TEST_CODE ON)
  endif()
  if(VN_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE ${VN_TEST_OPTIMIZE})
    # At -Og GCC follows fewer values through inlined std::optional and QString copies and takes
    # members set on every path for maybe uninitialized; the product's own sources keep the
    # warning at the build type's level, where it is reliable.
    if(VN_TEST_OPTIMIZE STREQUAL "-Og")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
  if(NOT VN_TEST_LINK_DEBUG)
    if(type STREQUAL "EXECUTABLE")
      # The symbol table stays (15 MB of the largest program's 53): a test that dies by a signal
      # prints its threads' stacks with gdb (crash_stacks.cpp), which names the program's own
      # functions only from it. Its line tables would double the size again and the link's time.
      target_link_options(${target} PRIVATE -Wl,--strip-debug)
    endif()
    # The link drops what debug information the objects carry, so none is made.
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

# Programs and libraries that test folders make with plain add_executable or add_library (screen
# scenes, galleries, fixtures, the tests' stand-ins) are test code too, built at the build type's
# level unless given the test programs' options: a tenth of the build went to optimizing them.
function(_vn_test_folders_code)
  if(NOT VN_BUILD_TESTS OR (NOT VN_TEST_OPTIMIZE AND VN_TEST_LINK_DEBUG AND NOT VN_TEST_LINK_OPTIONS))
    return()
  endif()
  get_property(tests GLOBAL PROPERTY VN_TEST_TARGETS)
  vn_compiled_targets(targets)
  foreach(target IN LISTS targets)
    if(target IN_LIST tests)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${source_dir}")
    if(folder MATCHES "(^|/)tests(/|$)")
      _vn_test_code_options(${target})
    endif()
  endforeach()
endfunction()

# vn_test(name LABEL unit|widget|e2e|native SOURCES ... LIBS ... [TIMEOUT s] [NO_QT] [OWN_PROGRAM]
#         [UNITY_BATCH n] [RESOURCE_LOCK name] [RESOURCE_SLOT name [MOSTLY_WAITING]]
#         [RESOURCE_SHARE name | RESOURCE_WHOLE name] [RUN_SERIAL])
# Every case of a GoogleTest binary becomes its own ctest test, so ctest -j spreads them.
function(vn_test name)
  if(NOT VN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_QT;OWN_PROGRAM;RUN_SERIAL;MOSTLY_WAITING" "LABEL;TIMEOUT;UNITY_BATCH;RESOURCE_LOCK;RESOURCE_SLOT;RESOURCE_SHARE;RESOURCE_WHOLE" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "vn_test(${name}): LABEL is required")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VN_TEST_TARGETS ${name})
  _vn_unity_batch(${name} "${ARG_UNITY_BATCH}")
  _vn_test_code_options(${name})
  if(ARG_NO_QT)
    # No precompiled header: with the standard headers precompiled, GCC 12 reports -Warray-bounds
    # false positives in inlined std::string code of two native tests, and the gain is small.
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vn_testsupport_main)
    if(VN_TEST_BUNDLES AND NOT ARG_OWN_PROGRAM)
      set_property(DIRECTORY APPEND PROPERTY VN_TEST_BUNDLE_MEMBERS ${name})
      get_property(deferred DIRECTORY PROPERTY VN_TEST_BUNDLE_DEFERRED)
      if(NOT deferred)
        set_property(DIRECTORY PROPERTY VN_TEST_BUNDLE_DEFERRED ON)
        cmake_language(DEFER CALL _vn_test_bundle_folder)
      endif()
    else()
      vn_moc_join(${name})
      vn_pch_join(${name})
    endif()
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  # Tests naming one lock never run at the same time (fixed ports, say). A slot names a kind of
  # heavy test (a whole app on the demo stack) of which cmake/test-resources.json lets only so many
  # run at once; ctest honours it through the presets, which name that file (without one it
  # allots nothing and the tests run side by side). The file gives a slot three units and a test
  # takes two, so two busy ones never meet; a MOSTLY_WAITING test (its app sits for most of the
  # run on a timer of its own, a poll window of a minute and a half, say) takes one, and runs
  # beside one busy test or other waiting ones.
  # ctest starts the longest tests first by the times it kept of earlier runs, which scripts/test
  # seeds from cmake/test-costs.txt in a fresh build folder. A COST set here would stand in for
  # those times for good (ctest reads a test's kept time only when it has no COST), so only the
  # tests that run alone have one (below), and the app tests that also hold a lock: the lock's
  # holders run one after another, so the chain, not each test, is what must not be left late.
  set(test_properties)
  if(ARG_RESOURCE_LOCK)
    set(test_properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_RESOURCE_SLOT AND ARG_RESOURCE_LOCK)
    list(APPEND test_properties COST 1000)
  endif()
  # A share is a resource many tests may use at once but some must have alone: a range of ports
  # from which each app takes the first free one (RESOURCE_SHARE: one of its places), and whose own
  # tests fill or count the whole range (RESOURCE_WHOLE: every place). A lock would also put the
  # apps that merely use the range one after another.
  set(groups)
  if(ARG_RESOURCE_SLOT)
    if(ARG_MOSTLY_WAITING)
      list(APPEND groups "${ARG_RESOURCE_SLOT}:1")
    else()
      list(APPEND groups "${ARG_RESOURCE_SLOT}:2")
    endif()
  elseif(ARG_MOSTLY_WAITING)
    message(FATAL_ERROR "vn_test(${name}): MOSTLY_WAITING shares a RESOURCE_SLOT, and names none")
  endif()
  if(ARG_RESOURCE_SHARE AND ARG_RESOURCE_WHOLE)
    message(FATAL_ERROR "vn_test(${name}): RESOURCE_SHARE and RESOURCE_WHOLE exclude each other")
  elseif(ARG_RESOURCE_SHARE)
    list(APPEND groups "${ARG_RESOURCE_SHARE}:1")
  elseif(ARG_RESOURCE_WHOLE)
    list(APPEND groups "${ARG_RESOURCE_WHOLE}:${VN_TEST_SHARE_PLACES}")
  endif()
  if(groups)
    list(JOIN groups "," group)
    list(APPEND test_properties RESOURCE_GROUPS "${group}")
  endif()
  # Tests that bound the memory or the UI stalls of a process flooded by a peer measure this
  # process against the machine's other work; they run with no other test beside them. ctest
  # starts such a test only when nothing else runs, and passes it over while anything does, so
  # ordered by their times they would wait for the last test of the run and then run one after
  # another with every other core idle. They come before every other test instead, one after
  # another at the start, where nothing runs yet.
  if(ARG_RUN_SERIAL)
    list(APPEND test_properties RUN_SERIAL ON COST 100000)
  endif()
  # A test of a shared program runs in a process forked from a resident copy of it, which loads the
  # program's libraries once (test_unit_forward.cpp); the apps' tests on the demo stack and those
  # that run alone are started as their own program, as a user's would be.
  # (A second ENVIRONMENT entry would not survive gtest_discover_tests, which flattens lists.)
  if(VN_TEST_BUNDLES AND NOT ARG_OWN_PROGRAM AND NOT ARG_NO_QT AND NOT ARG_RESOURCE_SLOT AND NOT ARG_RUN_SERIAL)
    list(APPEND test_properties ENVIRONMENT_MODIFICATION "VN_TEST_FORK=set:1")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${test_properties})
endfunction()

# The value of a target property as a list, empty when unset.
function(_vn_property_list target property out_var)
  get_target_property(value ${target} ${property})
  if(NOT value)
    set(value "")
  endif()
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Whether definitions `a` and `b` (NAME or NAME=value lists) give one name two values.
function(_vn_definitions_clash a b out_var)
  foreach(definition IN LISTS a)
    string(REGEX REPLACE "=.*" "" key "${definition}")
    foreach(other IN LISTS b)
      string(REGEX REPLACE "=.*" "" other_key "${other}")
      if(key STREQUAL other_key AND NOT definition STREQUAL other)
        set(${out_var} ON PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out_var} OFF PARENT_SCOPE)
endfunction()

# Runs at the end of a folder's CMakeLists.txt, after every setting given to its test programs.
function(_vn_test_bundle_folder)
  get_property(members DIRECTORY PROPERTY VN_TEST_BUNDLE_MEMBERS)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" folder_name "${folder}")
  set(bundles "")
  foreach(member IN LISTS members)
    get_target_property(output ${member} RUNTIME_OUTPUT_DIRECTORY)
    _vn_property_list(${member} COMPILE_DEFINITIONS definitions)
    set(chosen "")
    foreach(bundle IN LISTS bundles)
      if(output STREQUAL "${_vn_${bundle}_output}")
        _vn_definitions_clash("${definitions}" "${_vn_${bundle}_definitions}" clash)
        if(NOT clash)
          set(chosen ${bundle})
          break()
        endif()
      endif()
    endforeach()
    if(NOT chosen)
      list(LENGTH bundles count)
      set(chosen vn_test_bundle_${folder_name})
      if(count GREATER 0)
        string(APPEND chosen "_${count}")
      endif()
      list(APPEND bundles ${chosen})
      set(_vn_${chosen}_output "${output}")
      set(_vn_${chosen}_definitions "")
      set(_vn_${chosen}_members "")
    endif()
    list(APPEND _vn_${chosen}_definitions ${definitions})
    list(REMOVE_DUPLICATES _vn_${chosen}_definitions)
    list(APPEND _vn_${chosen}_members ${member})
  endforeach()
  foreach(bundle IN LISTS bundles)
    _vn_test_bundle_joinable(${bundle} "${_vn_${bundle}_members}" count)
    if(count)
      set_property(GLOBAL APPEND PROPERTY VN_TEST_BUNDLE_RECORDS ${bundle})
      set_property(GLOBAL PROPERTY VN_TEST_BUNDLE_${bundle}_OUTPUT "${_vn_${bundle}_output}")
      set_property(GLOBAL PROPERTY VN_TEST_BUNDLE_${bundle}_DEFINITIONS "${_vn_${bundle}_definitions}")
      set_property(GLOBAL PROPERTY VN_TEST_BUNDLE_${bundle}_MEMBERS "${_vn_${bundle}_members}")
      set_property(GLOBAL PROPERTY VN_TEST_BUNDLE_${bundle}_COUNT ${count})
    else()
      _vn_test_bundle_make(${bundle} "${_vn_${bundle}_output}" "${_vn_${bundle}_definitions}" "${_vn_${bundle}_members}")
    endif()
  endforeach()
endfunction()

# Sets `out_var` to the number of sources of a folder's shared program that may join its
# neighbours', or to an empty string: when it fills a unity source by itself, when a member sets a
# smaller batch of its own, builds generated sources, or links a target that only its folder sees
# (an imported target found there, other than the packages that the joining finds again), which
# a program made at the end of the tree could not name.
function(_vn_test_bundle_joinable bundle members out_var)
  set(${out_var} "" PARENT_SCOPE)
  get_property(alone DIRECTORY PROPERTY VN_TEST_BUNDLE_ALONE)
  if(NOT CMAKE_UNITY_BUILD OR alone)
    return()
  endif()
  set(batch "${_vn_test_batch}")
  set(sources "")
  set(suites "")
  foreach(member IN LISTS members)
    get_target_property(member_batch ${member} UNITY_BUILD_BATCH_SIZE)
    if(member_batch AND NOT member_batch STREQUAL CMAKE_UNITY_BUILD_BATCH_SIZE)
      return()
    endif()
    _vn_property_list(${member} SOURCES member_sources)
    foreach(source IN LISTS member_sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      # A generated source has its rule in this folder, where a program made elsewhere sees none.
      get_source_file_property(generated "${source}" GENERATED)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
                 OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
      if(generated OR in_build)
        return()
      endif()
      list(APPEND sources "${source}")
      # GoogleTest refuses one suite name with two fixtures in a program.
      if(EXISTS "${path}")
        file(STRINGS "${path}" lines REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?\\([ \t]*[A-Za-z_0-9]+")
        foreach(line IN LISTS lines)
          string(REGEX REPLACE "^[ \t]*(TYPED_)?TEST(_F|_P)?\\([ \t]*([A-Za-z_0-9]+).*" "\\3" suite "${line}")
          if(suite MATCHES "^[A-Za-z_0-9]+$")
            list(APPEND suites "${suite}")
          endif()
        endforeach()
      endif()
    endforeach()
    _vn_property_list(${member} LINK_LIBRARIES libraries)
    foreach(library IN LISTS libraries)
      if(library MATCHES "^\\$<" OR NOT TARGET ${library})
        continue()
      endif()
      get_target_property(imported ${library} IMPORTED)
      if(imported)
        get_target_property(global ${library} IMPORTED_GLOBAL)
        get_target_property(defined_in ${library} BINARY_DIR)
        string(REGEX REPLACE "^Qt6::" "" module "${library}")
        string(REGEX REPLACE "::.*" "" package "${library}")
        if(NOT global AND NOT defined_in STREQUAL CMAKE_BINARY_DIR
           AND NOT (library MATCHES "^Qt6::" AND module IN_LIST _vn_test_bundle_qt_modules)
           AND NOT package IN_LIST _vn_test_bundle_packages)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(REMOVE_DUPLICATES suites)
  set_property(GLOBAL PROPERTY VN_TEST_BUNDLE_${bundle}_SUITES "${suites}")
  list(LENGTH sources count)
  # The generated table of which program each source belongs to is one more source.
  math(EXPR count "${count} + 1")
  if(batch AND count LESS batch)
    set(${out_var} ${count} PARENT_SCOPE)
  endif()
endfunction()

# The project's include folders that `members` search (those named by path): their own and those
# their libraries pass on.
function(_vn_test_bundle_include_dirs members out_var)
  set(dirs "")
  foreach(member IN LISTS members)
    _vn_property_list(${member} INCLUDE_DIRECTORIES member_dirs)
    _vn_pch_usage_closure(${member} libraries)
    foreach(library IN LISTS libraries)
      get_target_property(imported ${library} IMPORTED)
      if(NOT imported)
        _vn_property_list(${library} INTERFACE_INCLUDE_DIRECTORIES library_dirs)
        list(APPEND member_dirs ${library_dirs})
      endif()
    endforeach()
    foreach(dir IN LISTS member_dirs)
      if(NOT dir MATCHES "^\\$<" AND IS_ABSOLUTE "${dir}")
        # One folder reached through "..": spelt two ways it would clash with its own headers.
        cmake_path(NORMAL_PATH dir)
        string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")
        list(APPEND dirs "${dir}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(${out_var} "${dirs}" PARENT_SCOPE)
endfunction()

# The headers that `dirs` hold, as name=folder entries. A folder is read once.
function(_vn_test_bundle_headers dirs out_var)
  set(entries "")
  foreach(dir IN LISTS dirs)
    get_property(known GLOBAL PROPERTY "VN_TEST_BUNDLE_HEADERS_${dir}" SET)
    if(NOT known)
      file(GLOB headers RELATIVE "${dir}" "${dir}/*.h")
      list(TRANSFORM headers APPEND "=${dir}")
      set_property(GLOBAL PROPERTY "VN_TEST_BUNDLE_HEADERS_${dir}" "${headers}")
    endif()
    get_property(headers GLOBAL PROPERTY "VN_TEST_BUNDLE_HEADERS_${dir}")
    list(APPEND entries ${headers})
  endforeach()
  set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

# Runs at the end of the top-level CMakeLists.txt: joins the recorded small shared programs into
# as few as fill a unity source each, taking each in the order the folders were added into the
# first joined program it fits: one output folder, definitions that give no name two values, no
# test suite name in two of them, and search paths that give no header name two files (joined, a
# test could read another folder's header of its own header's name). A folder whose tests look at
# their whole program sets the directory property VN_TEST_BUNDLE_ALONE.
set(_vn_test_bundle_qt_modules Core Network Widgets Test Concurrent DBus Gui Svg WebChannel
    WebEngineWidgets WebSockets Bluetooth Charts Multimedia)
# Packages that folders find for themselves, found again by the joining; the pkg-config targets
# that test programs link are made GLOBAL where they are found.
set(_vn_test_bundle_packages OpenSSL ZXing SDL2)
function(_vn_test_bundle_join)
  get_property(records GLOBAL PROPERTY VN_TEST_BUNDLE_RECORDS)
  if(NOT records)
    return()
  endif()
  # Imported targets are seen only in the folder that found them.
  find_package(Qt6 QUIET OPTIONAL_COMPONENTS ${_vn_test_bundle_qt_modules})
  foreach(package IN LISTS _vn_test_bundle_packages)
    find_package(${package} QUIET)
  endforeach()
  set(batch "${_vn_test_batch}")

  # Only the header names that two folders hold can clash.
  set(all_entries "")
  foreach(record IN LISTS records)
    get_property(members GLOBAL PROPERTY VN_TEST_BUNDLE_${record}_MEMBERS)
    _vn_test_bundle_include_dirs("${members}" dirs)
    _vn_test_bundle_headers("${dirs}" entries)
    set(entries_${record} ${entries})
    list(APPEND all_entries ${entries})
  endforeach()
  list(REMOVE_DUPLICATES all_entries)
  set(names ${all_entries})
  list(TRANSFORM names REPLACE "=.*" "")
  list(SORT names)
  set(shared_names "")
  set(previous "")
  foreach(name IN LISTS names)
    if(name STREQUAL previous)
      list(APPEND shared_names "${name}")
    endif()
    set(previous "${name}")
  endforeach()
  list(REMOVE_DUPLICATES shared_names)

  set(groups 0)
  foreach(record IN LISTS records)
    get_property(output GLOBAL PROPERTY VN_TEST_BUNDLE_${record}_OUTPUT)
    get_property(definitions GLOBAL PROPERTY VN_TEST_BUNDLE_${record}_DEFINITIONS)
    get_property(members GLOBAL PROPERTY VN_TEST_BUNDLE_${record}_MEMBERS)
    get_property(count GLOBAL PROPERTY VN_TEST_BUNDLE_${record}_COUNT)
    get_property(suites GLOBAL PROPERTY VN_TEST_BUNDLE_${record}_SUITES)
    set(headers "")
    foreach(entry IN LISTS entries_${record})
      string(REGEX REPLACE "=.*" "" name "${entry}")
      if(name IN_LIST shared_names)
        list(APPEND headers "${entry}")
      endif()
    endforeach()
    set(chosen "")
    if(groups GREATER 0)
      math(EXPR last "${groups} - 1")
      foreach(group RANGE ${last})
        math(EXPR total "${g${group}_count} + ${count} - 1")
        if(total GREATER batch OR NOT output STREQUAL g${group}_output)
          continue()
        endif()
        _vn_definitions_clash("${definitions}" "${g${group}_definitions}" clash)
        foreach(suite IN LISTS suites)
          if(suite IN_LIST g${group}_suites)
            set(clash ON)
            break()
          endif()
        endforeach()
        if(clash)
          continue()
        endif()
        foreach(entry IN LISTS headers)
          string(REGEX REPLACE "=.*" "" name "${entry}")
          foreach(other IN LISTS g${group}_headers)
            string(FIND "${other}" "${name}=" at)
            if(at EQUAL 0 AND NOT other STREQUAL entry)
              set(clash ON)
              break()
            endif()
          endforeach()
        endforeach()
        if(NOT clash)
          set(chosen ${group})
          break()
        endif()
      endforeach()
    endif()
    if(chosen STREQUAL "")
      set(chosen ${groups})
      math(EXPR groups "${groups} + 1")
      set(g${chosen}_records ${record})
      set(g${chosen}_count ${count})
      set(g${chosen}_output "${output}")
      set(g${chosen}_definitions ${definitions})
      set(g${chosen}_members ${members})
      set(g${chosen}_headers ${headers})
      set(g${chosen}_suites ${suites})
    else()
      list(APPEND g${chosen}_records ${record})
      set(g${chosen}_count ${total})
      list(APPEND g${chosen}_definitions ${definitions})
      list(REMOVE_DUPLICATES g${chosen}_definitions)
      list(APPEND g${chosen}_members ${members})
      list(APPEND g${chosen}_headers ${headers})
      list(REMOVE_DUPLICATES g${chosen}_headers)
      list(APPEND g${chosen}_suites ${suites})
    endif()
  endforeach()

  if(groups GREATER 0)
    math(EXPR last "${groups} - 1")
    foreach(group RANGE ${last})
      list(GET g${group}_records 0 name)
      list(LENGTH g${group}_records joined)
      if(joined GREATER 1)
        string(APPEND name "_joined")
      endif()
      _vn_test_bundle_make(${name} "${g${group}_output}" "${g${group}_definitions}" "${g${group}_members}")
    endforeach()
  endif()
endfunction()

function(_vn_test_bundle_make bundle output definitions members)
  set(sources "")
  set(properties INCLUDE_DIRECTORIES COMPILE_OPTIONS LINK_LIBRARIES LINK_OPTIONS MANUALLY_ADDED_DEPENDENCIES)
  foreach(property IN LISTS properties)
    set(merged_${property} "")
  endforeach()
  set(batch "")
  set(table "")
  set(index 0)
  set(folder_members "")
  foreach(member IN LISTS members)
    _vn_property_list(${member} SOURCES member_sources)
    get_target_property(member_dir ${member} SOURCE_DIR)
    get_property(member_folder_members DIRECTORY "${member_dir}" PROPERTY VN_TEST_BUNDLE_MEMBERS)
    list(APPEND folder_members ${member_folder_members})
    set(files "")
    foreach(source IN LISTS member_sources)
      if(source MATCHES "^\\$<")
        list(APPEND sources "${source}")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${member_dir}" NORMALIZE OUTPUT_VARIABLE path)
      list(APPEND sources "${path}")
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH path "${CMAKE_SOURCE_DIR}" "${path}")
      endif()
      string(APPEND files "\"${path}\", ")
    endforeach()
    string(APPEND table "const char* const kFiles${index}[] = {${files}nullptr};\n")
    math(EXPR index "${index} + 1")
    foreach(property IN LISTS properties)
      _vn_property_list(${member} ${property} value)
      list(APPEND merged_${property} ${value})
    endforeach()
    get_target_property(member_batch ${member} UNITY_BUILD_BATCH_SIZE)
    if(member_batch STREQUAL CMAKE_UNITY_BUILD_BATCH_SIZE)
      set(member_batch "${_vn_test_batch}")
    endif()
    if(member_batch AND (NOT batch OR member_batch LESS batch))
      set(batch ${member_batch})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES sources)

  # The table of which program each source belongs to, read by the shared program's main.
  set(entries "")
  set(index 0)
  foreach(member IN LISTS members)
    string(APPEND entries "    {\"${member}\", kFiles${index}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(units_source "${CMAKE_CURRENT_BINARY_DIR}/${bundle}_units.cpp")
  file(CONFIGURE OUTPUT "${units_source}" CONTENT "// The test programs built into ${bundle}, with their files.
#include \"test_units.h\"

namespace ${bundle}_units {
${table}
const vn::test::TestUnitFiles kUnits[] = {
${entries}};
const bool kRegistered = vn::test::registerTestUnits(kUnits, sizeof kUnits / sizeof kUnits[0]);
}  // namespace ${bundle}_units
" @ONLY)

  add_executable(${bundle} ${sources} "${units_source}")
  set_property(GLOBAL APPEND PROPERTY VN_TEST_TARGETS ${bundle})
  # The members' options, merged below, are the test code's; so is the header it may share.
  list(GET members 0 first)
  get_target_property(test_code ${first} VN_TEST_CODE)
  if(test_code)
    set_property(TARGET ${bundle} PROPERTY VN_TEST_CODE ON)
  endif()
  target_compile_definitions(${bundle} PRIVATE ${definitions})
  foreach(property IN LISTS properties)
    list(REMOVE_DUPLICATES merged_${property})
  endforeach()
  set_property(TARGET ${bundle} PROPERTY INCLUDE_DIRECTORIES "${merged_INCLUDE_DIRECTORIES}")
  set_property(TARGET ${bundle} PROPERTY COMPILE_OPTIONS "${merged_COMPILE_OPTIONS}")
  set_property(TARGET ${bundle} PROPERTY LINK_OPTIONS "${merged_LINK_OPTIONS}")
  target_link_libraries(${bundle} PRIVATE ${merged_LINK_LIBRARIES})
  # A program of the folders that another one runs (a screen test starting the view tests) is built
  # with everything, and the shared program waiting for it would wait for itself.
  list(REMOVE_ITEM merged_MANUALLY_ADDED_DEPENDENCIES ${folder_members})
  if(merged_MANUALLY_ADDED_DEPENDENCIES)
    add_dependencies(${bundle} ${merged_MANUALLY_ADDED_DEPENDENCIES})
  endif()
  _vn_unity_batch(${bundle} "${batch}")
  set_target_properties(${bundle} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${output}")
  vn_moc_join(${bundle})
  vn_pch_join(${bundle})

  # The bundle compiles every member's sources with the union of their include paths, which can
  # hide a missing one; scripts/check-units judges each source with its own program's, which an
  # interface target of each member keeps (its own folders and what its libraries pass on).
  set(own_includes "")
  foreach(member IN LISTS members)
    _vn_property_list(${member} SOURCES member_sources)
    _vn_property_list(${member} INCLUDE_DIRECTORIES member_includes)
    _vn_property_list(${member} LINK_LIBRARIES member_libraries)
    get_target_property(member_dir ${member} SOURCE_DIR)
    add_library(${member}_own_includes INTERFACE)
    set_property(TARGET ${member}_own_includes PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${member_includes}")
    set_property(TARGET ${member}_own_includes PROPERTY INTERFACE_LINK_LIBRARIES "${member_libraries}")
    set(dirs "$<JOIN:$<TARGET_PROPERTY:${member}_own_includes,INTERFACE_INCLUDE_DIRECTORIES>,;>")
    foreach(source IN LISTS member_sources)
      if(NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${member_dir}" NORMALIZE OUTPUT_VARIABLE path)
        string(APPEND own_includes "${path}\t${dirs}\n")
      endif()
    endforeach()
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/check-units/${bundle}.members" CONTENT "${own_includes}"
       TARGET ${bundle})

  foreach(member IN LISTS members)
    set_property(TARGET ${member} PROPERTY SOURCES "$<TARGET_OBJECTS:vn_test_unit_forward>")
    set_property(TARGET ${member} PROPERTY LINK_LIBRARIES "")
    set_target_properties(${member} PROPERTIES LINKER_LANGUAGE CXX)
    file(GENERATE OUTPUT "$<TARGET_FILE:${member}>.bundle" CONTENT "$<TARGET_FILE:${bundle}>\n")
    add_dependencies(${member} ${bundle} vn_test_unit_forward)
    # Relinked whenever the shared program is, so ctest lists the tests anew.
    set_property(TARGET ${member} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${bundle}>")
  endforeach()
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

# A library the app opens on first use (app/vn_platform/module_loader.h): module `name`, built from
# SOURCES with INCLUDES and LIBS, shows nothing but its entry point. FOR needs it beside the program
# at run time, so it is built first. The test programs run from folders of their own, so PORT (the
# source that opens it) learns where the build put it, as the definition DEFINE. AUTOMOC for a
# module with Qt objects of its own.
function(vn_first_use_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "AUTOMOC" "FOR;PORT;DEFINE" "SOURCES;INCLUDES;LIBS")
  add_library(${name} MODULE ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${arg_INCLUDES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(arg_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  add_dependencies(${arg_FOR} ${name})
  if(VN_BUILD_TESTS)
    set_source_files_properties(${arg_PORT} PROPERTIES
      COMPILE_DEFINITIONS "${arg_DEFINE}=\"$<TARGET_FILE:${name}>\""
      SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
