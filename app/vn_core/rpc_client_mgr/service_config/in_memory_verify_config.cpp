#include "in_memory_verify_config.h"

void InMemoryVerifyConfig::setUseCustomPassword(const std::optional<QString>& password, const QString& /*tips*/) {
  _useCustomPassword = password.has_value();
  Q_EMIT changed();
}

void InMemoryVerifyConfig::setUseSystemUser(bool on) {
  _useSystemUser = on;
  Q_EMIT changed();
}
