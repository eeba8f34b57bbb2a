# Installation settings: values a distributor sets per build (keys shared with the back end, hosts,
# salts), kept out of the code. Every fragment in cmake/install-settings/*.ini is one INI section;
# configure joins them into "install-settings.ini" beside the programs and beside the tests, where
# vn::platform::installSetting() and the stand-ins read them. A distributor replaces the fragments
# or passes -DVN_INSTALL_SETTINGS_DIR=<folder of fragments>.
set(VN_INSTALL_SETTINGS_DIR "${CMAKE_SOURCE_DIR}/cmake/install-settings" CACHE PATH
    "Folder of the installation-setting fragments (*.ini)")

file(GLOB _vn_setting_fragments CONFIGURE_DEPENDS "${VN_INSTALL_SETTINGS_DIR}/*.ini")
list(SORT _vn_setting_fragments)
set(_vn_settings_text "")
foreach(_fragment IN LISTS _vn_setting_fragments)
  file(READ "${_fragment}" _fragment_text)
  string(APPEND _vn_settings_text "${_fragment_text}\n")
endforeach()
foreach(_dir "${CMAKE_BINARY_DIR}/bin" "${CMAKE_BINARY_DIR}/tests")
  file(CONFIGURE OUTPUT "${_dir}/install-settings.ini" CONTENT "${_vn_settings_text}" @ONLY)
endforeach()
