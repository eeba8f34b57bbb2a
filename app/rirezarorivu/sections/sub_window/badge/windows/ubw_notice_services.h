#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "credit_auth_action_api.h"

class QWidget;

// What the authorisation-request, news, sensitive-process and cloud-disk notices ask of other
// subsystems. The defaults ask the owners; tests install their own.
class UbwNoticeServices {
 public:
  virtual ~UbwNoticeServices() = default;

  // May throw; a failure counts as local.
  virtual QCoro::Task<std::optional<bool>> isLocalMouse();
  virtual void sendDataAnalysisEvent(const QString& clientPage, const QString& action, const QString& value);
  // A toast over the window, `top` from its top edge, with the kit's notice glyph.
  virtual void showToast(QWidget* context, const QString& text, double top);
  virtual void dismissToast();
  // The main window's answers ("isDesktopControlled", "getClientId").
  virtual QCoro::Task<std::optional<bool>> isDesktopControlled();
  virtual QCoro::Task<QString> getClientId();
  // The owner's decision on an authorisation request ("/app-credit/set-credit").
  virtual QCoro::Task<CreditAuthActionApiInfo> creditAuthAction(QString clientId, int creditType,
                                                                QString creditAuthId,
                                                                QMap<QString, QString> remoteKeys,
                                                                qint64 remoteId);
  // The system browser; false when it could not be started.
  virtual bool openBrowser(const QString& url);
  // A path or address through the desktop shell (the shell helper's openUrl).
  virtual QCoro::Task<bool> shellOpenUrl(QString url);
  // The app's own addresses and their route jump (target self 0 from a notice).
  virtual bool canHandleUrl(const QString& url);
  virtual QCoro::Task<> handleRouteJump(QString url);
  // The service's connection list (property 5) as JSON text; empty when the link is off.
  virtual QString connectedSessions();

  static UbwNoticeServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<UbwNoticeServices> services);
};
