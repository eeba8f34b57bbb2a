#pragma once

#include <QtCore/QStringList>

#include "tray/system_tray.h"

namespace vn::platform {

// A tray facility that shows nothing and keeps what the app asked of it, for tests: the icon
// file, the tooltip, the menu, pop-ups and whether the icon was destroyed; clicks on the icon and
// on menu items are made with click() and clickItem().
class SystemTrayRecorder final : public SystemTray {
 public:
  explicit SystemTrayRecorder(bool available = true) : _available(available) {}

  bool isAvailable() const override { return _available; }
  QCoro::Task<> setIcon(QString path) override;
  QCoro::Task<> setToolTip(QString text) override;
  QCoro::Task<QList<TrayMenuItem>> setContextMenu(QList<TrayMenuItem> items) override;
  QCoro::Task<> popUpContextMenu() override;
  QCoro::Task<> destroy() override;

  void setAvailable(bool available) { _available = available; }
  // The next setIcon calls throw TrayError.
  void setIconFails(bool fails) { _iconFails = fails; }

  const QString& icon() const { return _icon; }
  const QStringList& iconHistory() const { return _iconHistory; }
  const QString& toolTip() const { return _toolTip; }
  const QList<TrayMenuItem>& menu() const { return _menu; }
  QStringList menuKeys() const;
  int menuBuilds() const { return _menuBuilds; }
  int popUps() const { return _popUps; }
  bool destroyed() const { return _destroyed; }

  void click(TrayMouseEvent event) { notifyMouse(event); }
  // False when the menu holds no clickable item with that key.
  bool clickItem(const QString& key);

 private:
  bool _available;
  bool _iconFails = false;
  QString _icon;
  QStringList _iconHistory;
  QString _toolTip;
  QList<TrayMenuItem> _menu;
  int _menuBuilds = 0;
  int _popUps = 0;
  bool _destroyed = false;
  qint64 _nextId = 1;
};

}  // namespace vn::platform
