#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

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
  // None when "screenIndex" is missing, empty or no whole number.
  static std::optional<qint64> extractScreenIndexFromVornRemoteSplitScreenKeyCode(
      const QString& keyCode);
  // The controller-side chat window of one connection.
  static QString masterChatKeyCode(const QString& connectionId) { return QStringLiteral("badgeMasterChat_") + connectionId; }

  // Key-code prefixes of the controlled side's notice windows; a window belongs to a list when
  // its key code contains one of them. Each call builds a new list, so callers may change it.
  // Every notice window, all closed when the service link drops.
  static QStringList rpcWindowsListAbstractKeys();
  // The ones stacked upwards from the bottom-right corner by the main window.
  static QStringList rightBottomWindowsListAbstractKeys();
  // The ones that belong to one incoming connection.
  static QStringList rpcSingleIndexConnectWindowAbstractKeys();
  static bool keyCodeMatches(const QString& keyCode, const QStringList& prefixes);

  // Closes every notice window of the controlled side, in registry order, and drops each one
  // from the bottom-right stacking; works from any engine.
  static QCoro::Task<> rpcDisconnectCloseControlledAllWindows();
  // Asks the main window to forget a stacked notice window; other key codes send nothing.
  static QCoro::Task<> deleteRightBottomSubWindow(QString keyCode);
  // Whether the registry (key code -> entry map) names a "badgeConnectGroup" window that the
  // window host does not have, while it has other sub-windows.
  static QCoro::Task<bool> mainWindowHasDataButNotCreate(QCborMap registry);
  static QCoro::Task<> masterCloseChatWindow(QString connectionId);

  // None for an empty text or one that does not read as an address.
  static std::optional<ParsedKeyCode> parseKeyCode(const QString& keyCode);
  // The feature named by a "pluginType" value; none when it is no index of the enumeration.
  static std::optional<PluginType> pluginTypeAt(const QString& indexText);
  static std::optional<PluginType> pluginTypeAt(qint64 index);

  // This sub-window's native handle (0 in the main window or when the host cannot tell).
  static QCoro::Task<qint64> getSubWindowHwnd();
};

// A list decoded from JSON text: empty for null, "null", an empty value and JSON that is no list.
// Malformed JSON throws std::invalid_argument, so a caller can tell it from an empty list.
QVariantList jsonDecodeStrToList(const QVariant& value);
// The display name of a feature by its channel name ("desktop", "cmd-ssh", ...); empty when unknown.
QString getPluginAlertTip(const QString& name);
// "Remote <feature>" in the current language.
QString getPluginTypeTip(const QString& name);
