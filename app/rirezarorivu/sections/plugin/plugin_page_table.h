#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_enums.h"
#include "plugin_type.h"

class CameraVM;
class QWidget;

// What the connect screen hands the page of a connected feature.
struct PluginPageArgs {
  QString remoteId;
  PluginType pluginType = PluginType::desktop;
  QString keyCode;
  bool isSplitScreen = false;
  // The page hands the screen its own quit function; cancel then asks the page.
  std::function<void(std::function<void()> closeSession)> setCloseSession;
  QString seamlessPath;
  qint64 startTime = 0;
  // 32 while the window is full screen, else 0 (always 0 for a split-screen page).
  int topOffset = 0;
  bool isFastCodeRequest = false;
  // The system password, only for a system-account login (the desktop's auto-unlock).
  std::optional<QString> sysPwd;
  std::function<void(qint64 line)> onSwitchServerLine;
  std::optional<qint64> serverLine;
  std::optional<QList<qint64>> serverLines;
  PluginConnectSourceType sourceType = PluginConnectSourceType::unknown;
  // Split screen: the main session's desktop plug-in and channel (-1 when absent).
  std::optional<qint64> pluginId;
  std::optional<qint64> channelId;
  // The camera page's start size and first camera listener (camera only).
  std::shared_ptr<CameraVM> cameraVM;
};

// The pages of connected features by feature kind. Each feature's owner registers its page with
// one line in plugin_page_registrations.cpp; a kind without a page shows an empty container.
class PluginPageTable final {
 public:
  using Factory = std::function<QWidget*(const PluginPageArgs& args, QWidget* parent)>;

  static PluginPageTable& share();

  void registerPage(PluginType type, Factory factory);
  void registerPages(const QList<PluginType>& types, const Factory& factory);
  bool hasPage(PluginType type) const { return _factories.contains(int(type)); }
  // The registered page, else an empty container; parented to `parent`.
  QWidget* create(const PluginPageArgs& args, QWidget* parent) const;

 private:
  PluginPageTable();

  QHash<int, Factory> _factories;
};

// The table's product lines (plugin_page_registrations.cpp).
void registerFeaturePages(PluginPageTable& table);
