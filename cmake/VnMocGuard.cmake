# cmake -DLIST_FILE=... -DSTAMP=... -P VnMocGuard.cmake
# Fails the build when a file of a target configured without moc now needs moc, and touches STAMP
# so that the next build runs CMake again, which turns AUTOMOC on for that target.
include("${CMAKE_CURRENT_LIST_DIR}/VnMocPattern.cmake")
file(STRINGS "${LIST_FILE}" files)
set(gained "")
foreach(file IN LISTS files)
  if(file AND EXISTS "${file}")
    file(STRINGS "${file}" hits REGEX "${VN_MOC_PATTERN}" LIMIT_COUNT 1)
    if(hits)
      list(APPEND gained "${file}")
    endif()
  endif()
endforeach()
if(gained)
  file(TOUCH "${STAMP}")
  list(JOIN gained "\n  " shown)
  message(FATAL_ERROR "These files now declare a class that needs moc, but their target was "
                      "configured without it:\n  ${shown}\nBuild again: CMake runs first and turns "
                      "moc on for them.")
endif()
