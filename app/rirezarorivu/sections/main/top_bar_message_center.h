#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

class QObject;
class QWidget;

// Opening the message centre, shared by the top bar and its notification button: signed in, the
// message destination with the host detail closed and the window brought forward; signed out, the
// sign-in page. Both also serve it as the window message "showCenterMessageWeb".
class TopBarMessageCenter final {
 public:
  static inline const QString kWindowMessage = QStringLiteral("showCenterMessageWeb");

  TopBarMessageCenter() = delete;

  static void handleNotificationEvent(QWidget* context, const QVariant& arguments = {});
  // Registers the window message for `context`; the newest registration answers. Nothing happens
  // once `context` is gone.
  static void registerWindowMessage(QWidget* context);
  // Removes every registration of the message.
  static void removeWindowMessage();
};
