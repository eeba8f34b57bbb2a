# The installed program (cmake --install, and the .deb of scripts/package), laid out as a Linux
# desktop program: the program with the libraries and modules it opens beside itself in
# lib/vornic/ (each finds the others through RUNPATH $ORIGIN, never through the build folder),
# bin/vornic leading to it, and the freedesktop files that make it a desktop application and the
# handler of the browser sign-in's return link. Included once every target exists.
include_guard(GLOBAL)

set(VN_INSTALL_APP_DIR "lib/vornic")
# The desktop id: the application id the notifications name, the desktop entry's and the
# metainfo's file names.
set(VN_DESKTOP_ID "com.pexa.Vornic")
set(VN_INSTALL_PROGRAM_NAME "vornic")

# Installs the file of `target` into `destination` (below the prefix) as `name` (empty: its own),
# with its RUNPATH set to `runpath`: the build's RUNPATH names the build folder.
function(_vn_install_elf target destination name runpath)
  if(NOT TARGET ${target})
    return()
  endif()
  if(name STREQUAL "")
    install(PROGRAMS "$<TARGET_FILE:${target}>" DESTINATION "${destination}")
    set(name "$<TARGET_FILE_NAME:${target}>")
  else()
    install(PROGRAMS "$<TARGET_FILE:${target}>" DESTINATION "${destination}" RENAME "${name}")
  endif()
  # A library that links none of ours has no RUNPATH and needs none.
  install(CODE "
    set(_vn_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
    unset(_vn_runpath)
    unset(_vn_rpath)
    file(READ_ELF \"\${_vn_file}\" RUNPATH _vn_runpath RPATH _vn_rpath)
    if(_vn_runpath OR _vn_rpath)
      file(RPATH_SET FILE \"\${_vn_file}\" NEW_RPATH \"${runpath}\")
    endif()")
endfunction()

function(_vn_install_beside_program target)
  if(TARGET ${target})
    _vn_install_elf(${target} "${VN_INSTALL_APP_DIR}" "" "\$ORIGIN")
  endif()
endfunction()

# The program, under the product's name.
_vn_install_elf(app "${VN_INSTALL_APP_DIR}" "${VN_INSTALL_PROGRAM_NAME}" "\$ORIGIN")
# What it opens beside itself: the texture registry it links, the core library (the stand-in in
# this build) with its camera recorder, and the modules it loads at their first use.
foreach(_vn_target vn_texture_registry vn_core_link_plugin vn_core_camera_av vn_web_engine vn_archive
                   vn_bluetooth vn_http_daemon vn_log_zip vn_media_devices vn_qr_encoder vn_qr_reader vn_ssh)
  _vn_install_beside_program(${_vn_target})
endforeach()
# The modules folder (vn::platform::modulesDir()): the service's client library and the analytics
# module.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(_vn_arch x64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(_vn_arch arm64)
else()
  set(_vn_arch x86)
endif()
foreach(_vn_target vn-rpc-client usage-stats)
  if(TARGET ${_vn_target})
    _vn_install_elf(${_vn_target} "${VN_INSTALL_APP_DIR}/plugins/linux/${_vn_arch}" "" "\$ORIGIN:\$ORIGIN/../../..")
  endif()
endforeach()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/app/assets" DESTINATION "${VN_INSTALL_APP_DIR}")
install(FILES "${CMAKE_BINARY_DIR}/bin/install-settings.ini" DESTINATION "${VN_INSTALL_APP_DIR}")
# bin/vornic: a relative link, so the tree works in any prefix and the program still finds its
# folder through /proc/self/exe.
install(CODE "
  set(_vn_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${_vn_bin}\")
  file(CREATE_LINK \"../${VN_INSTALL_APP_DIR}/${VN_INSTALL_PROGRAM_NAME}\" \"\${_vn_bin}/${VN_INSTALL_PROGRAM_NAME}\" SYMBOLIC)
  message(STATUS \"Installing: \${_vn_bin}/${VN_INSTALL_PROGRAM_NAME} -> ../${VN_INSTALL_APP_DIR}/${VN_INSTALL_PROGRAM_NAME}\")")

# The desktop entry names the program by its path in the prefix it is installed into, which is
# known only at install time (cmake --install --prefix, or the package's /usr).
set(_vn_desktop_dir "${CMAKE_SOURCE_DIR}/app/desktop")
install(CODE "
  set(_vn_program \"\${CMAKE_INSTALL_PREFIX}/bin/${VN_INSTALL_PROGRAM_NAME}\")
  # A path with a blank is quoted in the command line of the entry.
  if(_vn_program MATCHES \" \")
    set(VN_DESKTOP_EXEC \"\\\"\${_vn_program}\\\"\")
  else()
    set(VN_DESKTOP_EXEC \"\${_vn_program}\")
  endif()
  set(VN_DESKTOP_TRYEXEC \"\${_vn_program}\")
  set(_vn_entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${VN_DESKTOP_ID}.desktop\")
  configure_file(\"${_vn_desktop_dir}/${VN_DESKTOP_ID}.desktop.in\" \"\${_vn_entry}\" @ONLY)
  message(STATUS \"Installing: \${_vn_entry}\")")
foreach(_vn_size 48 64 128 256)
  install(FILES "${_vn_desktop_dir}/icons/${_vn_size}.png" DESTINATION "share/icons/hicolor/${_vn_size}x${_vn_size}/apps"
          RENAME "${VN_DESKTOP_ID}.png")
endforeach()
# The release date is the last change of the product's version, not the day of the build, so two
# builds of one version make the same file.
set(VN_RELEASE_DATE "2027-01-02")
configure_file("${_vn_desktop_dir}/${VN_DESKTOP_ID}.metainfo.xml.in" "${CMAKE_BINARY_DIR}/${VN_DESKTOP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${VN_DESKTOP_ID}.metainfo.xml" DESTINATION "share/metainfo")

# The .deb (scripts/package): its dependencies are what the installed files link (dpkg-shlibdeps)
# and the few programs and data the program starts or opens without linking them.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vornic")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Pexa")
set(CPACK_PACKAGE_CONTACT "Pexa <support@vornic.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control your computers and devices from this one")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries lie in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${VN_INSTALL_APP_DIR};${VN_INSTALL_APP_DIR}/plugins/linux/${_vn_arch}")
# The web engine's helper process, the RDP client the RDP sessions run, and Qt's SVG plug-ins of
# the pictures.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin, freerdp2-x11, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(VN_BUILD_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # Installs into a fresh prefix of its own and starts the program from there.
  add_test(NAME InstalledTree
           COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/app/desktop/tests/installed_tree_test.py"
                   --build "${CMAKE_BINARY_DIR}" --source "${CMAKE_SOURCE_DIR}")
  set_tests_properties(InstalledTree PROPERTIES LABELS e2e TIMEOUT 300)
endif()
