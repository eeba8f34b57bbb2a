# Fails when the product program loads, at its start, a library that only a first-use module of its
# own should open: each was moved behind first use because loading and binding it cost every start
# time and memory, and a new link of it into the program brings that back with no behaviour test
# noticing.
#   cmake -DAPP=<path of app> -P first_use_link_check.cmake
cmake_minimum_required(VERSION 3.24)

if(NOT DEFINED APP OR NOT EXISTS "${APP}")
  message(FATAL_ERROR "first_use_link_check: APP is not set or does not exist")
endif()
execute_process(COMMAND ldd "${APP}" OUTPUT_VARIABLE loaded RESULT_VARIABLE ldd_result)
if(NOT ldd_result EQUAL 0)
  message(FATAL_ERROR "first_use_link_check: ldd ${APP} failed")
endif()
# A list this short when read means ldd answered something else: passing on it proves nothing.
if(NOT loaded MATCHES "libQt6Widgets")
  message(FATAL_ERROR "first_use_link_check: ldd ${APP} does not list the toolkit:\n${loaded}")
endif()

# The web engine, media, Bluetooth and Quick; the SSH client and the tool server's HTTP library;
# the stand-in core's video encoders; QR pictures and reading; the log archive's zip library.
set(first_use
  "libQt6WebEngine" "libQt6Multimedia" "libQt6Bluetooth" "libQt6Quick" "libQt6Qml"
  "libssh" "libmicrohttpd" "libavcodec" "libavformat"
  "libqrencode" "libZXing" "libzip")
set(offending "")
string(REPLACE "\n" ";" lines "${loaded}")
foreach(line IN LISTS lines)
  foreach(name IN LISTS first_use)
    if(line MATCHES "^[ \t]*${name}[.-]")
      string(STRIP "${line}" stripped)
      list(APPEND offending "${stripped}")
    endif()
  endforeach()
endforeach()
if(offending)
  list(JOIN offending "\n  " listed)
  message(FATAL_ERROR "app loads at its start what it should open at first use:\n  ${listed}")
endif()
message(STATUS "app loads none of its first-use libraries at start")
