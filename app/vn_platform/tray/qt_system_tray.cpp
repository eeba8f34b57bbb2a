#include "tray/qt_system_tray.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QWidget>

#include "asset_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QtSystemTray::QtSystemTray() = default;

QtSystemTray::~QtSystemTray() {
  if (QCoreApplication::instance() == nullptr) return;
  replaceMenu(nullptr);
  delete _icon.data();
}

void QtSystemTray::replaceMenu(QMenu* menu) {
  delete _menu.data();
  _menu = menu;
  if (menu != nullptr) {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, menu, [menu] { delete menu; });
  }
}

QSystemTrayIcon& QtSystemTray::icon() {
  if (!_icon) {
    _icon = new QSystemTrayIcon(QCoreApplication::instance());
    QObject::connect(_icon.data(), &QSystemTrayIcon::activated, _icon.data(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                         notifyMouse(TrayMouseEvent::leftDown);
                       } else if (reason == QSystemTrayIcon::Context) {
                         notifyMouse(TrayMouseEvent::rightDown);
                       }
                     });
  }
  return *_icon;
}

bool QtSystemTray::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

QCoro::Task<> QtSystemTray::setIcon(QString path) {
  const QString file = QFileInfo(path).isAbsolute() ? path : assetPath(path);
  const QIcon picture(file);
  if (picture.isNull() || picture.availableSizes().isEmpty()) {
    throw TrayError(u"no picture in "_s + path);
  }
  icon().setIcon(picture);
  if (isAvailable()) icon().show();
  co_return;
}

QCoro::Task<> QtSystemTray::setToolTip(QString text) {
  icon().setToolTip(text);
  co_return;
}

QCoro::Task<QList<TrayMenuItem>> QtSystemTray::setContextMenu(QList<TrayMenuItem> items) {
  auto* menu = new QMenu();
  for (TrayMenuItem& item : items) {
    item.id = QString::number(_nextId++);
    if (item.isSeparator()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.label);
    action->setData(item.key);
    const TrayMenuItem clicked = item;
    QObject::connect(action, &QAction::triggered, action, [this, clicked] { notifyItemClick(clicked); });
  }
  // Qt's own context-menu handling would open the menu on a right click without telling us;
  // the listener decides, so the menu is only popped up by popUpContextMenu.
  replaceMenu(menu);
  co_return items;
}

QCoro::Task<> QtSystemTray::popUpContextMenu() {
  if (!_menu) co_return;
  if (QWidget* active = QApplication::activeWindow()) active->activateWindow();
  _menu->popup(QCursor::pos());
  co_return;
}

bool QtSystemTray::triggerItem(const QString& key) {
  if (!_menu || key.isEmpty()) return false;
  for (QAction* action : _menu->actions()) {
    if (action->isSeparator() || action->data().toString() != key) continue;
    action->trigger();
    return true;
  }
  return false;
}

QCoro::Task<> QtSystemTray::destroy() {
  if (_icon) _icon->hide();
  delete _icon.data();
  replaceMenu(nullptr);
  co_return;
}

}  // namespace vn::platform
