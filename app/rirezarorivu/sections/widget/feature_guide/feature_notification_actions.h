#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

class QWidget;

// The kinds of session-log notice, kept by name ("both", "ai", "cloud").
enum class NotificationType { both, ai, cloud };

// The value's name ("both"): what the notice queue keys and logs use.
QString notificationTypeName(NotificationType type);
// The enumeration's text form ("NotificationType.both").
QString notificationTypeText(NotificationType type);

// What the notice's confirm action and the step to the next notice use of the engine's notice
// service (FeatureNotificationService, which keeps its queue in memory and shows one notice at a
// time): its state and its dialog.
class FeatureNotificationHost {
 public:
  virtual ~FeatureNotificationHost() = default;

  // A notice is open.
  virtual bool isShowing() const = 0;
  virtual void setShowing(bool showing) = 0;
  // The names of the types whose notice is open now.
  virtual QSet<QString>& shownTypes() = 0;
  // Names waiting for the open notice to close, in arrival order, without duplicates.
  virtual QStringList& pendingTypes() = 0;
  // Shows the notice of `type` over `context` (marking it shown).
  virtual void presentDialog(QWidget* context, NotificationType type) = 0;
  // The root of the window's widgets, where the next notice shows.
  virtual QWidget* appContext() const = 0;
};

// The two steps of the notice service that belong to the notice itself.
class FeatureNotificationActions final {
 public:
  FeatureNotificationActions() = delete;

  // The confirm button ("Go Now") of the notice of `type` shown in `dialogContext`: opens the
  // session-log page of the web console in the browser, marks the notice closed so a later event
  // of the same kind shows it again, closes the dialog and shows the next pending notice.
  static void confirm(FeatureNotificationHost& service, NotificationType type, QWidget* dialogContext);
  // Presents the first pending notice, if any; a pending name that names no type is dropped.
  static void showNext(FeatureNotificationHost& service, QWidget* context);
  // "https://" + the web console's host (an installation setting) + "/personal/log".
  static QUrl sessionLogPage();
};
