#include "app_main_window_message_dispatch.h"

#include "app_main_windows_listener_manager.h"
#include "logger_listener.h"
#include "service_config_window_handlers.h"
#include "shared_preferences_utils.h"
#include "upload_log_cross_window_get_info.h"
#include "upload_log_window_handler.h"
#include "user_config_window_handlers.h"

void AppMainWindowMessageDispatch::initListener() {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  // The preferences' register(): their handlers have the window framework's shape already.
  const auto handlers = SharedPreferencesUtils::mainWindowHandlers();
  for (const auto& [name, handler] : handlers) table.addMethodListener(name, handler);
  LoggerListener::addLoggerManagerListener();
  registerServiceConfigHandlers();
  registerUserConfigHandlers();
  registerUploadLogWindowHandlers(QStringLiteral(VN_APP_VERSION "." VN_BUILD_NUMBER));
  registerUploadLogZipHandler(QStringLiteral(VN_APP_VERSION "." VN_BUILD_NUMBER));
}
