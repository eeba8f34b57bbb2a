#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "plugin_type.h"

// A session key code read as an address: "remoteScreen?remoteId=..&pluginType=..".
struct ParsedKeyCode {
  QString path;
  QHash<QString, QString> query;

  bool isRemoteScreen() const { return path == QStringLiteral("remoteScreen"); }
  bool has(const QString& name) const { return query.contains(name); }
  QString value(const QString& name) const { return query.value(name); }
};

// Helpers shared by the main window and the sub-window engines around the sub-window registry.
class SubWindowUtils final {
 public:
  SubWindowUtils() = delete;

  // Sends window message `method` with `map` to every sub-window in the main window's registry,
  // by its window id, and returns at once: answers are not awaited, and a window that is gone is
  // not reported.
  static void sendInfoToSubWindow(const QCborMap& map, const QString& method);

  // "remoteScreen?remoteId=<id>&pluginType=<index>[&instanceId=<id>]"; an absent feature leaves
  // the value after "pluginType=" empty.
  static QString makeVornRemoteDesktopKeyCode(const QString& remoteId,
                                              std::optional<PluginType> pluginType,
                                              const std::optional<QString>& instanceId = std::nullopt);
  static QString makeVornRemoteSplitScreenKeyCode(const QString& remoteId, PluginType pluginType,
                                                  qint64 screenIndex, const QString& mainWindowId);
  static std::optional<QString> extractMainWindowIdFromVornRemoteSplitScreenKeyCode(
      const QString& keyCode);
  static std::optional<QString> extractRemoteIdFromVornRemoteSplitScreenKeyCode(
      const QString& keyCode);

  // None for an empty text or one that does not read as an address.
  static std::optional<ParsedKeyCode> parseKeyCode(const QString& keyCode);
  // The feature named by a "pluginType" value; none when it is no index of the enumeration.
  static std::optional<PluginType> pluginTypeAt(const QString& indexText);
  static std::optional<PluginType> pluginTypeAt(qint64 index);

  // This sub-window's native handle (0 in the main window or when the host cannot tell).
  static QCoro::Task<qint64> getSubWindowHwnd();
};
