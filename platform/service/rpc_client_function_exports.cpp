// The stand-in library's client functions that simply ask the service: each logs its exact
// arguments (secrets as digests), sends the request through the client and converts the answer.
// Generated from the binding's signature table; keep the two in step.

#include <QtCore/QJsonArray>

#include <cstdint>

#include "rpc_client_calls.h"
#include "rpc_client_library.h"

using namespace vn::service_standin;

VN_RPC_EXPORT char* get_config(uint32_t client, const char* section, const char* key,
    const char* defaultValue) {
  return releasedTextCall("get_config", client,
      QJsonArray{textArg(section), textArg(key), textArg(defaultValue)});
}

VN_RPC_EXPORT int set_config(uint32_t client, const char* section, const char* key,
    const char* value) {
  return static_cast<int>(intCall("set_config", client,
      QJsonArray{textArg(section), textArg(key), textArg(value)}));
}

VN_RPC_EXPORT bool update_config(uint32_t client, int value) {
  return boolCall("update_config", client, QJsonArray{static_cast<qint64>(value)});
}

VN_RPC_EXPORT bool write_fallback_info(uint32_t client, const char* a, const char* b,
    const char* c) {
  return boolCall("write_fallback_info", client, QJsonArray{textArg(a), textArg(b), textArg(c)});
}

VN_RPC_EXPORT bool login_with_config(uint32_t client) {
  return boolCall("login_with_config", client, QJsonArray{});
}

VN_RPC_EXPORT bool logout_nodisconnectplugin(uint32_t client) {
  return boolCall("logout_nodisconnectplugin", client, QJsonArray{});
}

VN_RPC_EXPORT void relogin(uint32_t client) {
  voidCall("relogin", client, QJsonArray{});
}

VN_RPC_EXPORT void relogin_controled(uint32_t client) {
  voidCall("relogin_controled", client, QJsonArray{});
}

VN_RPC_EXPORT bool unbind(uint32_t client, bool clearPasswordData) {
  return boolCall("unbind", client, QJsonArray{clearPasswordData});
}

VN_RPC_EXPORT int32_t get_logon_status(uint32_t client) {
  return static_cast<int32_t>(intCall("get_logon_status", client, QJsonArray{}));
}

VN_RPC_EXPORT char* get_client_id(uint32_t client) {
  return keptTextCall("get_client_id", client, QJsonArray{});
}

VN_RPC_EXPORT char* get_secret_id(uint32_t client) {
  return keptTextCall("get_secret_id", client, QJsonArray{});
}

VN_RPC_EXPORT void register_otp_params(uint32_t client, const char* seed, int32_t a, int64_t b,
    int64_t c) {
  voidCall("register_otp_params", client,
      QJsonArray{textArg(seed), static_cast<qint64>(a), static_cast<qint64>(b),
                 static_cast<qint64>(c)});
}

VN_RPC_EXPORT void set_clientapi_domain(uint32_t client, const char* domain) {
  voidCall("set_clientapi_domain", client, QJsonArray{textArg(domain)});
}

VN_RPC_EXPORT void notify_server_change_api(uint32_t client, const char* a, const char* b,
    const char* c, const char* d, const char* e) {
  voidCall("notify_server_change_api", client,
      QJsonArray{textArg(a), textArg(b), textArg(c), textArg(d), textArg(e)});
}

VN_RPC_EXPORT void set_auth_mode(uint32_t client, bool on) {
  voidCall("set_auth_mode", client, QJsonArray{on});
}

VN_RPC_EXPORT void switch_version(uint32_t client, int version) {
  voidCall("switch_version", client, QJsonArray{static_cast<qint64>(version)});
}

VN_RPC_EXPORT bool send_control_response2(uint32_t client, uint32_t session, uint32_t answer,
    uint32_t f1, uint32_t f2, uint32_t f3) {
  return boolCall("send_control_response2", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(answer),
                 static_cast<qint64>(f1), static_cast<qint64>(f2), static_cast<qint64>(f3)});
}

VN_RPC_EXPORT bool send_change_control_response(uint32_t client, uint32_t session, int32_t answer) {
  return boolCall("send_change_control_response", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(answer)});
}

VN_RPC_EXPORT bool send_chat_message(uint32_t client, uint32_t session, const char* message) {
  return boolCall("send_chat_message", client,
      QJsonArray{static_cast<qint64>(session), textArg(message)});
}

VN_RPC_EXPORT bool save_voice_param(uint32_t client, uint32_t session, int32_t value) {
  return boolCall("save_voice_param", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(value)});
}

VN_RPC_EXPORT bool send_voice_response(uint32_t client, uint32_t session, int32_t answer) {
  return boolCall("send_voice_response", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(answer)});
}

VN_RPC_EXPORT bool acceptrefuse_kmauthor_response(uint32_t client, uint32_t session,
    uint32_t bits) {
  return boolCall("acceptrefuse_kmauthor_response", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(bits)});
}

VN_RPC_EXPORT bool send_win_user_control_response(uint32_t client, uint32_t session,
    uint32_t answer) {
  return boolCall("send_win_user_control_response", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(answer)});
}

VN_RPC_EXPORT bool update_ctrlauthor_desktop(uint32_t client, uint32_t session, uint32_t bits) {
  return boolCall("update_ctrlauthor_desktop", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(bits)});
}

VN_RPC_EXPORT bool save_serverauth_param(uint32_t client, uint32_t session, uint32_t bits) {
  return boolCall("save_serverauth_param", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(bits)});
}

VN_RPC_EXPORT void notify_server_hascontrol(uint32_t client, bool on) {
  voidCall("notify_server_hascontrol", client, QJsonArray{on});
}

VN_RPC_EXPORT void update_fastcode_temporary_control(uint32_t client, bool on) {
  voidCall("update_fastcode_temporary_control", client, QJsonArray{on});
}

VN_RPC_EXPORT void refresh_identifycode(uint32_t client, const char* code) {
  voidCall("refresh_identifycode", client, QJsonArray{textArg(code)});
}

VN_RPC_EXPORT char* get_credit_qrcode(uint32_t client) {
  return releasedTextCall("get_credit_qrcode", client, QJsonArray{});
}

VN_RPC_EXPORT void notify_refresh_credit_qrcode(uint32_t client, uint32_t flag) {
  voidCall("notify_refresh_credit_qrcode", client, QJsonArray{static_cast<qint64>(flag)});
}

VN_RPC_EXPORT bool send_remoteupdate_response(uint32_t client, uint32_t answer, uint32_t always) {
  return boolCall("send_remoteupdate_response", client,
      QJsonArray{static_cast<qint64>(answer), static_cast<qint64>(always)});
}

VN_RPC_EXPORT bool send_client_open_cloud_disk_response(uint32_t client, uint32_t session,
    uint32_t success) {
  return boolCall("send_client_open_cloud_disk_response", client,
      QJsonArray{static_cast<qint64>(session), static_cast<qint64>(success)});
}

VN_RPC_EXPORT bool refresh_projection_code(uint32_t client, const char* a, const char* b,
    const char* c, const char* d) {
  return boolCall("refresh_projection_code", client,
      QJsonArray{textArg(a), textArg(b), textArg(c), textArg(d)});
}

VN_RPC_EXPORT bool stop_service(uint32_t client) {
  return boolCall("stop_service", client, QJsonArray{});
}

VN_RPC_EXPORT bool service_set(uint32_t client, bool on) {
  return boolCall("service_set", client, QJsonArray{on});
}

VN_RPC_EXPORT bool stop_plugin(uint32_t client, int session) {
  return boolCall("stop_plugin", client, QJsonArray{static_cast<qint64>(session)});
}

VN_RPC_EXPORT void kill_other_shell(uint32_t client) {
  voidCall("kill_other_shell", client, QJsonArray{});
}

VN_RPC_EXPORT bool ui_update_install(uint32_t client, const char* path) {
  return boolCall("ui_update_install", client, QJsonArray{textArg(path)});
}

VN_RPC_EXPORT void download_binary_file(uint32_t client, const char* name, const char* version,
    const char* folder, bool flag) {
  voidCall("download_binary_file", client,
      QJsonArray{textArg(name), textArg(version), textArg(folder), flag});
}

VN_RPC_EXPORT bool rediscover_wakeup(uint32_t client) {
  return boolCall("rediscover_wakeup", client, QJsonArray{});
}

VN_RPC_EXPORT int is_support_extendscreen(uint32_t client) {
  return static_cast<int>(intCall("is_support_extendscreen", client, QJsonArray{}));
}

VN_RPC_EXPORT void update_primary_screen(uint32_t client, int32_t width, int32_t height) {
  voidCall("update_primary_screen", client,
      QJsonArray{static_cast<qint64>(width), static_cast<qint64>(height)});
}

VN_RPC_EXPORT void upload_wallerpaper(uint32_t client, const char* path) {
  voidCall("upload_wallerpaper", client, QJsonArray{textArg(path)});
}

VN_RPC_EXPORT void upload_local_apps_info(uint32_t client, const char* json) {
  voidCall("upload_local_apps_info", client, QJsonArray{textArg(json)});
}

VN_RPC_EXPORT void send_command(uint32_t client, const char* command) {
  voidCall("send_command", client, QJsonArray{textArg(command)});
}

VN_RPC_EXPORT void sendto_wrong_process(uint32_t client, const char* a, const char* b) {
  voidCall("sendto_wrong_process", client, QJsonArray{textArg(a), textArg(b)});
}

VN_RPC_EXPORT char* get_sensitive_process(uint32_t client, bool flag) {
  return releasedTextCall("get_sensitive_process", client, QJsonArray{flag});
}

VN_RPC_EXPORT char* get_sensitive_process_info(uint32_t client) {
  return releasedTextCall("get_sensitive_process_info", client, QJsonArray{});
}

VN_RPC_EXPORT void clear_sensitive_process(uint32_t client, bool flag) {
  voidCall("clear_sensitive_process", client, QJsonArray{flag});
}

VN_RPC_EXPORT bool set_risk_info(uint32_t client, const char* a, const char* b, const char* c) {
  return boolCall("set_risk_info", client, QJsonArray{textArg(a), textArg(b), textArg(c)});
}

VN_RPC_EXPORT void add_cred_for_system(uint32_t client, const char* a, const char* b,
    const char* c) {
  voidCall("add_cred_for_system", client, QJsonArray{textArg(a), textArg(b), textArg(c)});
}

VN_RPC_EXPORT char* read_cred_for_system(uint32_t client, const char* a, const char* b) {
  return releasedTextCall("read_cred_for_system", client, QJsonArray{textArg(a), textArg(b)});
}

VN_RPC_EXPORT void delete_cred_for_system(uint32_t client, const char* a, const char* b) {
  voidCall("delete_cred_for_system", client, QJsonArray{textArg(a), textArg(b)});
}

VN_RPC_EXPORT int32_t start_usbip_plugin(uint32_t client, const char* a, const char* b,
    const char* c) {
  return static_cast<int32_t>(intCall("start_usbip_plugin", client,
      QJsonArray{textArg(a), textArg(b), textArg(c)}));
}

VN_RPC_EXPORT int32_t stop_usbip_plugin(uint32_t client, const char* remoteId) {
  return static_cast<int32_t>(intCall("stop_usbip_plugin", client, QJsonArray{textArg(remoteId)}));
}

VN_RPC_EXPORT void map_device(uint32_t client, const char* a, const char* b) {
  voidCall("map_device", client, QJsonArray{textArg(a), textArg(b)});
}

VN_RPC_EXPORT void update_dev_status(uint32_t client, const char* device, int status) {
  voidCall("update_dev_status", client, QJsonArray{textArg(device), static_cast<qint64>(status)});
}

VN_RPC_EXPORT void update_dev_owner_process_id(uint32_t client, const char* device, int processId) {
  voidCall("update_dev_owner_process_id", client,
      QJsonArray{textArg(device), static_cast<qint64>(processId)});
}

VN_RPC_EXPORT void update_dev_perf(uint32_t client, const char* json) {
  voidCall("update_dev_perf", client, QJsonArray{textArg(json)});
}

VN_RPC_EXPORT char* get_device_status(uint32_t client) {
  return keptTextCall("get_device_status", client, QJsonArray{});
}

VN_RPC_EXPORT char* plugin_start_qfl(uint32_t client, const char* params) {
  return releasedTextCall("plugin_start_qfl", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_stop_qfl(uint32_t client, const char* params) {
  return releasedTextCall("plugin_stop_qfl", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_state_qfl(uint32_t client, const char* params) {
  return releasedTextCall("plugin_state_qfl", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_start_fnc(uint32_t client, const char* params) {
  return releasedTextCall("plugin_start_fnc", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_stop_fnc(uint32_t client, const char* params) {
  return releasedTextCall("plugin_stop_fnc", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_mapping_create_fnc(uint32_t client, const char* params) {
  return releasedTextCall("plugin_mapping_create_fnc", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_mapping_list_fnc(uint32_t client, const char* params) {
  return releasedTextCall("plugin_mapping_list_fnc", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_mapping_update_fnc(uint32_t client, const char* params) {
  return releasedTextCall("plugin_mapping_update_fnc", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}

VN_RPC_EXPORT char* plugin_mapping_delete_fnc(uint32_t client, const char* params) {
  return releasedTextCall("plugin_mapping_delete_fnc", client, QJsonArray{textArg(params)}, kPartnerCallTimeoutMs);
}
