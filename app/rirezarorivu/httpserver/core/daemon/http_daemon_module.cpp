// The HTTP library behind http_daemon_api.h: the module the app opens when it makes its first
// tool server. The library and nothing of the app.
#include "http_daemon_api.h"

extern "C" __attribute__((visibility("default"))) const HttpDaemonApi* vn_http_daemon() {
  static const HttpDaemonApi api{
      &MHD_start_daemon,        &MHD_stop_daemon,           &MHD_is_feature_supported,    &MHD_get_daemon_info,
      &MHD_get_timeout,         &MHD_run,                   &MHD_run_wait,                &MHD_get_connection_info,
      &MHD_get_connection_values, &MHD_lookup_connection_value, &MHD_suspend_connection, &MHD_resume_connection,
      &MHD_create_response_from_buffer, &MHD_add_response_header, &MHD_queue_response,   &MHD_destroy_response,
  };
  return &api;
}
