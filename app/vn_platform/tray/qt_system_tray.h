#pragma once

#include <QtCore/QPointer>

#include "tray/system_tray.h"

class QMenu;
class QSystemTrayIcon;

namespace vn::platform {

// The notification-area icon through QSystemTrayIcon. Qt reports presses only as activations:
// a trigger counts as a left press, the context request as a right press.
class QtSystemTray final : public SystemTray {
 public:
  QtSystemTray();
  ~QtSystemTray() override;

  bool isAvailable() const override;
  QCoro::Task<> setIcon(QString path) override;
  QCoro::Task<> setToolTip(QString text) override;
  QCoro::Task<QList<TrayMenuItem>> setContextMenu(QList<TrayMenuItem> items) override;
  QCoro::Task<> popUpContextMenu() override;
  QCoro::Task<> destroy() override;

  // Chooses the item of the menu as built last whose key is `key`, as a click on it does; false
  // when the menu holds no such item (the window hub's test seam drives the menu this way, since
  // a desktop without a notification area never opens it).
  bool triggerItem(const QString& key);

 private:
  QSystemTrayIcon& icon();
  void replaceMenu(QMenu* menu);

  // The icon belongs to the application object and the menu goes when the loop ends: both are Qt
  // objects that must not outlive the application, while this facility may live to process end.
  QPointer<QSystemTrayIcon> _icon;
  QPointer<QMenu> _menu;
  qint64 _nextId = 1;
};

}  // namespace vn::platform
