#pragma once

#include <QtCore/QString>

#include <functional>

#include "plugin_type.h"
#include "system_type.h"

// Whether this client can open a remote feature on a host and control the host's system; when it
// cannot, a tips dialog offers the switch to the classic client.
class SysFutureSupport final {
 public:
  SysFutureSupport() = delete;

  // What the tips dialog shows and does.
  struct TipsDialog {
    QString title;
    QString content;
    QString cancelText;
    QString sureText;
    bool showCloseButton = false;
    // The switch to the classic client: hands the account over, starts it and quits this one.
    std::function<void()> onSure;
  };

  static bool isSupportPlugin(PluginType type);
  static QString getPluginNameByPluginType(PluginType type);
  // False, with the tips dialog, for a feature this client lacks; the caller drops the connect.
  static bool checkPlugin(PluginType type);
  static bool checkPlatforms(SystemType type);
  static QString getSystemNameBySystemType(SystemType type);

  // Replaces the dialog's presentation (tests); nullptr puts the kit dialog back.
  static void setTipsPresenter(std::function<void(const TipsDialog&)> presenter);

 private:
  static void _showTipsDialog(const QString& title);
};
