#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "rd_keyboard_shortcut_model.h"

class RemoteDesktopVM;

// What the shortcut list and the floating bar use of their neighbours: the add-shortcut page, the
// keyboard's usage events, the chips' frosted backdrop and the toast. The keyboard panel installs
// their owners when its program starts; tests replace them.
struct RdShortcutViewServices {
  // Pushes the add-shortcut page over the session window.
  std::function<void(QWidget* from, std::shared_ptr<RemoteDesktopVM> session)> openAddShortcut;
  // The custom keyboard's usage event (action and value, Chinese texts).
  std::function<void(const QString& action, const QString& value)> trackEvent;
  std::function<void(QWidget* context, const QString& message)> toast;
  // Puts a floating chip on a blurred backdrop 2 wider on each side with corners of 8; answers
  // what goes into the row (the chip itself when there is no backdrop).
  std::function<QWidget*(QWidget* chip, QWidget* parent)> chipBackdrop;

  static RdShortcutViewServices& instance();
  // Empty members take the owners' (installOwners), else the defaults.
  static void install(RdShortcutViewServices services);
  // The owners' members, for now and for every later install that leaves them empty.
  static void installOwners(RdShortcutViewServices owners);
};

// The press and release of one shortcut from the list or the bar: sent to the session, the usage
// event on a press, the touch-mode toast on a refusal while `where` is still shown.
void rdHandleShortcutTap(QPointer<QWidget> where, std::shared_ptr<RemoteDesktopVM> session,
                         RdKeyboardShortcutModel shortcut, bool isDown);
// The label of a shortcut on the session's host.
QString rdShortcutLabel(const QWidget* context, const RemoteDesktopVM& session, const RdKeyboardShortcutModel& shortcut);
// The fill of selected keys, pills and dragged shortcuts.
inline QColor rdShortcutBlue() { return QColor::fromRgba(0xFF3773F5); }
// 10 on a small screen (its short side below 375), else 14.
double rdShortcutFontSize(const QWidget* context);
// `width` scaled down by the short side of a small screen over 375.
double rdShortcutAdaptedWidth(const QWidget* context, double width);
