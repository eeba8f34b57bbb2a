#pragma once

#include <QtCore/QString>

#include <cstddef>
#include <optional>

#include "plugin_type.h"

// Which id a tool-server session names its host by.
enum class HostIdType : int { remoteId = 0, fastCode = 1 };

QString hostIdTypeName(HostIdType type);

// The partner ID in its "k" form ("" stays "").
QString getOriginFastCode(const QString& text);
// The partner ID without its leading "k" or "K".
QString removeFastCodePrefix(const QString& text);

// A tool-server session: one feature of one host. The id text carries all of it, so the server
// keeps no table of sessions; it stays usable as long as the session window exists.
struct BridgeSessionId {
  QString id;
  HostIdType hostIdType = HostIdType::remoteId;
  QString pluginName;
  PluginType pluginType = PluginType::unknown;

  // The partner ID in its "k" form for a partner-ID session, else the id.
  QString remoteId() const;
  bool isFastCode() const { return hostIdType == HostIdType::fastCode; }

  // Throws vn::httpserver::FormatError for a text without r, p and t or with an unknown t, and
  // std::invalid_argument for a percent sequence that does not decode.
  static BridgeSessionId parse(const QString& text);
  static bool isValid(const QString& text);
  // "r=...;p=...;t=...;h=...;" with r and p percent-encoded as URI components.
  QString toString() const;
};

// The key code a session window is registered under: remoteScreen?remoteId=(id)&pluginType=(index).
struct WindowModelKey {
  QString route;
  QString remoteId;
  int pluginType = 0;

  static std::optional<WindowModelKey> tryParse(const QString& keyCode);
  QString toString() const;
  bool operator==(const WindowModelKey& other) const = default;
};

size_t qHash(const WindowModelKey& key, size_t seed = 0) noexcept;
