# moc only where a class needs it.
#
# AUTOMOC costs a scan, a compiler run for its predefined macros and one more compiled source per
# target, and most libraries and nearly all tests declare no Q_OBJECT, Q_GADGET or Q_NAMESPACE. So
# vn_moc_join(target) enters a target, and once every target has its sources AUTOMOC is turned on
# only for those whose files hold such a class: the listed files and the headers beside the listed
# sources, the same files AUTOMOC itself would read.
#
# A file that gains such a class later, in a target that had none, is caught by vn_moc_guard: the
# build stops with a message and CMake runs again on the next build, turning AUTOMOC on.

include(VnMocPattern)
include(VnTreeTargets)
set(_vn_moc_stamp "${CMAKE_BINARY_DIR}/vn_moc_rescan.stamp")

function(vn_moc_join name)
  set_property(GLOBAL APPEND PROPERTY VN_MOC_MEMBERS ${name})
endfunction()

# The files AUTOMOC would read for `target`: its sources and the headers named like a source.
function(_vn_moc_files target out_var)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    if(NOT EXISTS "${path}")
      continue()
    endif()
    list(APPEND files "${path}")
    cmake_path(REMOVE_EXTENSION path LAST_ONLY OUTPUT_VARIABLE stem)
    foreach(suffix .h .hpp .hxx .hh _p.h)
      if(EXISTS "${stem}${suffix}")
        list(APPEND files "${stem}${suffix}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

function(_vn_moc_needed files out_var)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" hits REGEX "${VN_MOC_PATTERN}" LIMIT_COUNT 1)
    if(hits)
      set(${out_var} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_var} OFF PARENT_SCOPE)
endfunction()

# AUTOMOC compiles a target's moc code apart, in mocs_compilation.cpp, which keeps it out of the
# unity sources: a compile of its own, and a load of the precompiled header, for each of four
# hundred targets. In a unity build that file is read through a source of the target instead, so
# the moc code joins the target's last unity source.
function(_vn_moc_into_unity target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(mocs "${binary_dir}/${target}_autogen/mocs_compilation.cpp")
  set(reader "${binary_dir}/CMakeFiles/${target}_moc_code.cpp")
  # Named relative to the reader, so that its text, which the compiler cache hashes, is the same in
  # every clone.
  file(CONFIGURE OUTPUT "${reader}"
       CONTENT "// The moc code of ${target}.\n#include \"../${target}_autogen/mocs_compilation.cpp\"\n")
  target_sources(${target} PRIVATE "${reader}")
  set_source_files_properties("${mocs}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# moc through scripts/moc-cache, which keeps its outputs for every clone on the machine: a fresh
# clone ran moc again on each of about eight hundred headers that the developer's tree had just
# run it on, about a fifth of a second each. The wrapper is a file of the build folder, as
# AUTOMOC_EXECUTABLE takes a program without arguments.
option(VN_MOC_CACHE "Run moc through a cache shared by the clones on this machine" ON)
function(_vn_moc_wrapper out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(NOT VN_MOC_CACHE OR NOT TARGET Qt6::moc)
    return()
  endif()
  find_package(Python3 QUIET COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    return()
  endif()
  # A version manager's stand-in for python costs a tenth of a second per moc run; ask it once
  # for the interpreter it stands for.
  execute_process(COMMAND "${Python3_EXECUTABLE}" -c "import sys; print(sys.executable)"
                  OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT EXISTS "${python}")
    set(python "${Python3_EXECUTABLE}")
  endif()
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  if(NOT moc)
    get_target_property(moc Qt6::moc LOCATION)
  endif()
  cmake_path(SET script NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/moc-cache")
  set(wrapper "${CMAKE_BINARY_DIR}/vn-moc")
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/CMakeFiles/vn-moc.in" @ONLY CONTENT [=[#!/bin/sh
exec "@python@" -S "@script@" --source "@CMAKE_SOURCE_DIR@" --build "@CMAKE_BINARY_DIR@" --moc "@moc@" -- "$@"
]=])
  configure_file("${CMAKE_BINARY_DIR}/CMakeFiles/vn-moc.in" "${wrapper}" COPYONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(${out_var} "${wrapper}" PARENT_SCOPE)
endfunction()

# Runs at the end of the top-level CMakeLists.txt, after every target_sources() call.
function(_vn_moc_decide)
  get_property(members GLOBAL PROPERTY VN_MOC_MEMBERS)
  set(unwatched "")
  foreach(member IN LISTS members)
    _vn_moc_files(${member} files)
    _vn_moc_needed("${files}" needed)
    set_target_properties(${member} PROPERTIES AUTOMOC ${needed})
    if(NOT needed)
      list(APPEND unwatched ${files})
    else()
      _vn_moc_into_unity(${member})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES unwatched)

  _vn_moc_wrapper(wrapper)
  if(wrapper)
    vn_compiled_targets(targets)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      get_target_property(executable ${target} AUTOMOC_EXECUTABLE)
      if(automoc AND NOT executable)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
      endif()
    endforeach()
  endif()

  if(NOT EXISTS "${_vn_moc_stamp}")
    file(TOUCH "${_vn_moc_stamp}")
  endif()
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${_vn_moc_stamp}")
  set(list_file "${CMAKE_BINARY_DIR}/vn_moc_guard_files.txt")
  string(REPLACE ";" "\n" lines "${unwatched}")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${lines}\n")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/vn_moc_guard.done"
    COMMAND "${CMAKE_COMMAND}" "-DLIST_FILE=${list_file}" "-DSTAMP=${_vn_moc_stamp}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VnMocGuard.cmake"
    COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/vn_moc_guard.done"
    DEPENDS "${list_file}" ${unwatched} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VnMocGuard.cmake"
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VnMocPattern.cmake"
    COMMENT "Checking that files built without moc still need none"
    VERBATIM)
  add_custom_target(vn_moc_guard ALL DEPENDS "${CMAKE_BINARY_DIR}/vn_moc_guard.done")
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vn_moc_decide)
