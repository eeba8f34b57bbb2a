#pragma once

#include <QtCore/QString>

#include <optional>

// When this PC's verification code changes by itself (Security / "host_id_freq").
enum class VerifycodeUpdateType {
  never,         // "0"
  everyday,      // "1"
  afterRemoted,  // "2": after each time this PC was controlled
};

QString value(VerifycodeUpdateType type);
// A missing value reads as afterRemoted; an unknown one as none.
std::optional<VerifycodeUpdateType> verifycodeUpdateTypeFromValue(
    const std::optional<QString>& text);
