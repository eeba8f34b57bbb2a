#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace vn::platform {

// One entry of the icon's context menu. A separator has no key and no label and cannot be
// clicked.
struct TrayMenuItem {
  static constexpr const char* kNormal = "normal";
  static constexpr const char* kSeparator = "separator";

  QString id;
  QString key;
  QString label;
  QString type = QString::fromLatin1(kNormal);

  bool isSeparator() const { return type == QLatin1String(kSeparator); }
  bool operator==(const TrayMenuItem&) const = default;
};

enum class TrayMouseEvent { leftDown, leftUp, rightDown, rightUp };

// What the notification-area icon reports; callbacks run on the engine's event loop.
class TrayListener {
 public:
  virtual ~TrayListener() = default;
  virtual void onTrayIconMouse(TrayMouseEvent event) = 0;
  virtual void onTrayMenuItemSelected(const TrayMenuItem& item) = 0;
};

// A tray operation the desktop refused (no notification area, an icon file that cannot be read).
class TrayError : public std::runtime_error {
 public:
  explicit TrayError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The notification-area icon of the engine: its picture, tooltip and context menu, and the mouse
// events on it. A desktop without a notification area is a state of the facility
// (isAvailable() false): the calls still succeed so the app's state stays consistent, but nothing
// shows. Menu item ids are given by the facility, one per item and build.
class SystemTray {
 public:
  virtual ~SystemTray() = default;

  virtual bool isAvailable() const = 0;
  // `path` relative to the assets root ("assets/images/...") or absolute. Throws TrayError when
  // the file gives no picture.
  virtual QCoro::Task<> setIcon(QString path) = 0;
  virtual QCoro::Task<> setToolTip(QString text) = 0;
  // Replaces the menu; the items come back with their ids filled in.
  virtual QCoro::Task<QList<TrayMenuItem>> setContextMenu(QList<TrayMenuItem> items) = 0;
  // Opens the menu at the pointer, with the app in front.
  virtual QCoro::Task<> popUpContextMenu() = 0;
  // Takes the icon off the notification area; a later setIcon shows it again.
  virtual QCoro::Task<> destroy() = 0;

  // Not owned; a listener removes itself before it goes. Registering twice keeps one.
  void addListener(TrayListener* listener);
  void removeListener(TrayListener* listener);

  // The engine's facility: the Qt one unless another was installed (tests install a recorder).
  static SystemTray& instance();
  // nullptr puts the Qt facility back.
  static void install(std::unique_ptr<SystemTray> tray);

 protected:
  void notifyMouse(TrayMouseEvent event);
  void notifyItemClick(const TrayMenuItem& item);

 private:
  QList<TrayListener*> _listeners;
};

}  // namespace vn::platform
