#pragma once

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"
#include "vn_core_link_types.h"

// Binding of the client functions of the service RPC library. Every function is looked up by its
// symbol at its first call and kept; a missing symbol throws SymbolLookupError from that call and
// leaves the others usable. The first argument of every function but
// vn_rpc_client_release_vnparam is the client index that create_rpc_client gave.
//
// Texts passed in are read by the library during the call only. Texts returned by get_config,
// get_credit_qrcode, get_sensitive_process(_info), read_cred_for_system and the partner-product
// functions are given back with vn_rpc_client_release_string; those of get_client_id,
// get_secret_id, get_device_status and get_login_info stay the library's.
class VNRpcClientInterface final {
  template <typename Signature>
  using Fn = vn::c_adapter::NativeFunction<Signature>;
  using Text = const char*;
  using Result = char*;

 public:
  explicit VNRpcClientInterface(vn::c_adapter::DynamicLibraryPtr library)
      : _library(std::move(library)) {}

  // How many functions the binding holds (for a check that none was left out).
  static constexpr int kFunctionCount = 79;

 private:
  vn::c_adapter::DynamicLibraryPtr _library;  // first: the bindings below are made from it

 public:
  // Connection
  Fn<uint32_t()> create_rpc_client{_library, "create_rpc_client"};
  Fn<bool(uint32_t, Text endpoint)> start{_library, "start"};
  Fn<bool(uint32_t, uint32_t milliseconds)> wait_connect{_library, "wait_connect"};
  Fn<bool(uint32_t)> is_connect{_library, "is_connect"};
  Fn<bool(uint32_t)> stop{_library, "stop"};

  // Service configuration and properties
  Fn<Result(uint32_t, Text section, Text key, Text defaultValue)> get_config{_library, "get_config"};
  Fn<int(uint32_t, Text section, Text key, Text value)> set_config{_library, "set_config"};
  Fn<bool(uint32_t, int)> update_config{_library, "update_config"};
  Fn<VN_PropertyParam_*(uint32_t, int32_t id, Text argument)> get_service_property{
      _library, "get_service_property"};
  Fn<void(VN_PropertyParam_*)> vn_rpc_client_release_vnparam{_library,
                                                              "vn_rpc_client_release_vnparam"};
  Fn<bool(uint32_t, Text, Text, Text)> write_fallback_info{_library, "write_fallback_info"};

  // Sign-in, identity and binding
  Fn<bool(uint32_t)> login_with_config{_library, "login_with_config"};
  Fn<bool(uint32_t)> logout_nodisconnectplugin{_library, "logout_nodisconnectplugin"};
  Fn<void(uint32_t)> relogin{_library, "relogin"};
  Fn<void(uint32_t)> relogin_controled{_library, "relogin_controled"};
  Fn<bool(uint32_t, bool clearPasswordData)> unbind{_library, "unbind"};
  Fn<int32_t(uint32_t)> get_logon_status{_library, "get_logon_status"};
  Fn<Result(uint32_t, uint32_t milliseconds)> get_login_info{_library, "get_login_info"};
  Fn<Result(uint32_t)> get_client_id{_library, "get_client_id"};
  Fn<Result(uint32_t)> get_secret_id{_library, "get_secret_id"};
  Fn<void(uint32_t, Text, int32_t, int64_t, int64_t)> register_otp_params{_library,
                                                                          "register_otp_params"};
  Fn<void(uint32_t, Text domain)> set_clientapi_domain{_library, "set_clientapi_domain"};
  Fn<void(uint32_t, Text, Text, Text, Text, Text)> notify_server_change_api{
      _library, "notify_server_change_api"};
  Fn<void(uint32_t, bool)> set_auth_mode{_library, "set_auth_mode"};
  Fn<void(uint32_t, int)> switch_version{_library, "switch_version"};

  // Controlled side: answers, codes and permissions
  Fn<bool(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)> send_control_response2{
      _library, "send_control_response2"};
  Fn<bool(uint32_t, uint32_t, int32_t)> send_change_control_response{
      _library, "send_change_control_response"};
  Fn<bool(uint32_t, Text, char* output)> refresh_change_control_code{
      _library, "refresh_change_control_code"};
  Fn<bool(uint32_t, uint32_t, Text message)> send_chat_message{_library, "send_chat_message"};
  Fn<bool(uint32_t, uint32_t, int32_t)> save_voice_param{_library, "save_voice_param"};
  Fn<bool(uint32_t, uint32_t, int32_t)> send_voice_response{_library, "send_voice_response"};
  Fn<bool(uint32_t, uint32_t, uint32_t)> acceptrefuse_kmauthor_response{
      _library, "acceptrefuse_kmauthor_response"};
  Fn<bool(uint32_t, uint32_t, uint32_t)> send_win_user_control_response{
      _library, "send_win_user_control_response"};
  Fn<bool(uint32_t, uint32_t, uint32_t)> update_ctrlauthor_desktop{_library,
                                                                   "update_ctrlauthor_desktop"};
  Fn<bool(uint32_t, uint32_t, uint32_t)> save_serverauth_param{_library, "save_serverauth_param"};
  Fn<void(uint32_t, bool)> notify_server_hascontrol{_library, "notify_server_hascontrol"};
  Fn<void(uint32_t, bool)> update_fastcode_temporary_control{
      _library, "update_fastcode_temporary_control"};
  Fn<void(uint32_t, Text)> refresh_identifycode{_library, "refresh_identifycode"};
  Fn<Result(uint32_t)> get_credit_qrcode{_library, "get_credit_qrcode"};
  Fn<void(uint32_t, uint32_t)> notify_refresh_credit_qrcode{_library,
                                                            "notify_refresh_credit_qrcode"};
  Fn<bool(uint32_t, uint32_t, uint32_t)> send_remoteupdate_response{_library,
                                                                    "send_remoteupdate_response"};
  Fn<bool(uint32_t, uint32_t, uint32_t)> send_client_open_cloud_disk_response{
      _library, "send_client_open_cloud_disk_response"};
  Fn<bool(uint32_t, Text, Text, Text, Text)> refresh_projection_code{_library,
                                                                     "refresh_projection_code"};

  // Service, process and local information
  Fn<bool(uint32_t)> stop_service{_library, "stop_service"};
  Fn<bool(uint32_t, bool on)> service_set{_library, "service_set"};
  Fn<bool(uint32_t, int)> stop_plugin{_library, "stop_plugin"};
  Fn<void(uint32_t)> kill_other_shell{_library, "kill_other_shell"};
  Fn<bool(uint32_t, Text)> ui_update_install{_library, "ui_update_install"};
  Fn<void(uint32_t, Text, Text, Text, bool)> download_binary_file{_library, "download_binary_file"};
  Fn<bool(uint32_t)> rediscover_wakeup{_library, "rediscover_wakeup"};
  Fn<int(uint32_t)> is_support_extendscreen{_library, "is_support_extendscreen"};
  Fn<void(uint32_t, int32_t width, int32_t height)> update_primary_screen{_library,
                                                                          "update_primary_screen"};
  Fn<void(uint32_t, Text)> upload_wallerpaper{_library, "upload_wallerpaper"};
  Fn<void(uint32_t, Text)> upload_local_apps_info{_library, "upload_local_apps_info"};
  Fn<void(uint32_t, Text)> send_command{_library, "send_command"};

  // Security
  Fn<void(uint32_t, Text, Text)> sendto_wrong_process{_library, "sendto_wrong_process"};
  Fn<Result(uint32_t, bool)> get_sensitive_process{_library, "get_sensitive_process"};
  Fn<Result(uint32_t)> get_sensitive_process_info{_library, "get_sensitive_process_info"};
  Fn<void(uint32_t, bool)> clear_sensitive_process{_library, "clear_sensitive_process"};
  Fn<bool(uint32_t, Text, Text, Text)> set_risk_info{_library, "set_risk_info"};
  Fn<void(uint32_t, Text, Text, Text)> add_cred_for_system{_library, "add_cred_for_system"};
  Fn<Result(uint32_t, Text, Text)> read_cred_for_system{_library, "read_cred_for_system"};
  Fn<void(uint32_t, Text, Text)> delete_cred_for_system{_library, "delete_cred_for_system"};

  // USB over IP (on the USB-over-IP client)
  Fn<int32_t(uint32_t, Text, Text, Text)> start_usbip_plugin{_library, "start_usbip_plugin"};
  Fn<int32_t(uint32_t, Text)> stop_usbip_plugin{_library, "stop_usbip_plugin"};
  Fn<void(uint32_t, Text, Text)> map_device{_library, "map_device"};
  Fn<void(uint32_t, Text device, int status)> update_dev_status{_library, "update_dev_status"};
  Fn<void(uint32_t, Text device, int processId)> update_dev_owner_process_id{
      _library, "update_dev_owner_process_id"};
  Fn<void(uint32_t, Text)> update_dev_perf{_library, "update_dev_perf"};
  Fn<Result(uint32_t)> get_device_status{_library, "get_device_status"};

  // Partner products: one text in, a released text out
  Fn<Result(uint32_t, Text)> plugin_start_qfl{_library, "plugin_start_qfl"};
  Fn<Result(uint32_t, Text)> plugin_stop_qfl{_library, "plugin_stop_qfl"};
  Fn<Result(uint32_t, Text)> plugin_state_qfl{_library, "plugin_state_qfl"};
  Fn<Result(uint32_t, Text)> plugin_start_fnc{_library, "plugin_start_fnc"};
  Fn<Result(uint32_t, Text)> plugin_stop_fnc{_library, "plugin_stop_fnc"};
  Fn<Result(uint32_t, Text)> plugin_mapping_create_fnc{_library, "plugin_mapping_create_fnc"};
  Fn<Result(uint32_t, Text)> plugin_mapping_list_fnc{_library, "plugin_mapping_list_fnc"};
  Fn<Result(uint32_t, Text)> plugin_mapping_update_fnc{_library, "plugin_mapping_update_fnc"};
  Fn<Result(uint32_t, Text)> plugin_mapping_delete_fnc{_library, "plugin_mapping_delete_fnc"};
};
