#include "sub_log_config_listener.h"

#include "sub_log_logger.h"

void SubLogConfigListener::callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) {
  if (key != VNRcConfigKeys::logPath) return;
  SubLogLogger::instance().onLogPathChanged(config.logPath());
}

void SubLogConfigListener::install(VNRcConfig& config) {
  // The model holds listeners weakly; this one lives as long as the engine.
  static const std::shared_ptr<SubLogConfigListener> listener =
      std::make_shared<SubLogConfigListener>();
  config.addListener(listener);
}
