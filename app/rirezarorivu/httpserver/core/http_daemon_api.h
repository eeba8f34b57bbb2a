#pragma once

#include <microhttpd.h>

// The HTTP library's calls the tool server's thread makes, as a table the daemon module hands
// over. The library and the TLS stack it links (nine libraries in all) would otherwise be mapped
// and bound at every start, though the server runs only once it is switched on; so the module
// (daemon/) links it and the app opens the module when the first server is made
// (http_daemon_port.h). The types and constants come from the library's header alone.
struct HttpDaemonApi {
  decltype(&MHD_start_daemon) startDaemon;
  decltype(&MHD_stop_daemon) stopDaemon;
  decltype(&MHD_is_feature_supported) isFeatureSupported;
  decltype(&MHD_get_daemon_info) getDaemonInfo;
  decltype(&MHD_get_timeout) getTimeout;
  decltype(&MHD_run) run;
  decltype(&MHD_run_wait) runWait;
  decltype(&MHD_get_connection_info) getConnectionInfo;
  decltype(&MHD_get_connection_values) getConnectionValues;
  decltype(&MHD_lookup_connection_value) lookupConnectionValue;
  decltype(&MHD_suspend_connection) suspendConnection;
  decltype(&MHD_resume_connection) resumeConnection;
  decltype(&MHD_create_response_from_buffer) createResponseFromBuffer;
  decltype(&MHD_add_response_header) addResponseHeader;
  decltype(&MHD_queue_response) queueResponse;
  decltype(&MHD_destroy_response) destroyResponse;
};

// The module's one entry point, a C function of this name returning const HttpDaemonApi*.
inline constexpr char kHttpDaemonEntryPoint[] = "vn_http_daemon";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kHttpDaemonModuleName[] = "vn_http_daemon";
