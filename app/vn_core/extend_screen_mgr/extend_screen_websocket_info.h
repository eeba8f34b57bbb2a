#pragma once

#include <QtCore/QString>

#include <optional>

// The last pushed extended-screen offer, as the JSON text sub-windows are given.
struct ExtendScreenWebsocketInfo {
  std::optional<QString> jsonText;
};
