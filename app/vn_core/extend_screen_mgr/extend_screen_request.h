#pragma once

#include <functional>

#include "vn_base_request.h"

// Offers this PC's screen to the host whose client id is `controlClientId`. The body carries the
// account manager's client id as it is when the body is built.
class ExtendScreenRequest final : public VNBaseRequest {
 public:
  // `nowSeconds` keeps its name but holds milliseconds since the epoch.
  ExtendScreenRequest(QString controlClientId, QString fastcode, qint64 nowSeconds, QString seed);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/screens/extend"); }
  // {"client_id", "control_client_id", "fastcode", "now_time", "seed"}, in that order.
  HttpBody requestBody() const override;

  const QString& controlClientId() const { return _controlClientId; }
  const QString& fastcode() const { return _fastcode; }
  qint64 nowSeconds() const { return _nowSeconds; }
  const QString& seed() const { return _seed; }

  // Where the body reads this PC's client id; the account manager unless a test sets another.
  static void setClientIdSource(std::function<QString()> source);

 private:
  QString _controlClientId;
  QString _fastcode;
  qint64 _nowSeconds = 0;
  QString _seed;
};
