#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "method_channel.h"

// The controller of one native quick sign-in view of the phone maker: made with the view, it
// calls the view's channel and passes on the text messages the view sends. The channel's
// answers are not used; a failed call is logged. UI thread only.
class LoginViewController final : public QObject {
  Q_OBJECT

 public:
  explicit LoginViewController(QString channelName, QObject* parent = nullptr);

  QCoro::Task<> agreementAndLogin();
  QCoro::Task<> setAgreementStatus(bool agreed);
  QCoro::Task<> getQuickLoginAnonymousPhone();

  // The native side's way in: one text message of the view.
  void receiveCustomData(const QString& message) { Q_EMIT customDataStream(message); }

 Q_SIGNALS:
  // The text messages of the native view; the sign-in widget listens.
  void customDataStream(const QString& message);

 private:
  QCoro::Task<> invoke(QString method, QVariant argument);

  vn::toolkit::MethodChannel _channel;
};
