#pragma once

#include <QtCore/QString>

#include <optional>

// The texts of the product plug-ins' integration error codes.
class PexaPluginIntegrationErrorHelper final {
 public:
  PexaPluginIntegrationErrorHelper() = delete;

  // |code| is 0x8FEA014.
  static bool isOsNotSupported(qint64 code);
  // The text of a known code ("" for 0x8FE8000); none for every other code.
  static std::optional<QString> tipOf(qint64 code, bool isLocal);
};
