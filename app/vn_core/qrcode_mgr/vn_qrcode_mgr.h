#pragma once

#include <QtCore/QString>

#include <stdexcept>

#include "vn_qrcode_models.h"

#include <qcoro/qcorotask.h>

// The answers to a scanned sign-in QR code of another client of the product, and the state of the
// last such code. One per engine.
class VNQrcodeSlidMgr final {
 public:
  // postAuthCodeVerify without a signed-in account: there is no token to answer with.
  class NotSignedIn final : public std::runtime_error {
   public:
    NotSignedIn() : std::runtime_error("no signed-in account") {}
  };

  static VNQrcodeSlidMgr& share();

  // "received", "grant" or "deny" for `code`; true only when the token service answered 204
  // (also when the client reports that 204 as an error). Throws NotSignedIn without an account.
  QCoro::Task<bool> postAuthCodeVerify(QString action, QString code);

  // Fetches the record of the code `id`; on an answer 200 with a map the record, the auth code
  // and the platform are replaced. True for the answer 200; every failure answers false.
  QCoro::Task<bool> postQrcodeVnid(QString id);

  const VNQrcodeVnid& record() const { return _record; }
  const QString& authCode() const { return _authCode; }
  const QString& platform() const { return _platform; }
  // Back to the state of a fresh engine (tests).
  void resetForTest();

 private:
  VNQrcodeSlidMgr() = default;

  VNQrcodeVnid _record;
  QString _authCode;
  QString _platform = QStringLiteral("MAC");
};

// The answers to a scanned sign-in QR code of the product's web site. One per engine.
class VNQrcodeWebMgr final {
 public:
  static VNQrcodeWebMgr& share();

  // True only for an answer 200; every failure answers false.
  QCoro::Task<bool> postQrcodeVerify(QString key);
  // Fetches the key of the web code `id`; an answer 200 with a JSON object replaces the record
  // (from its "data" when that is an object). True for the answer 200.
  QCoro::Task<bool> postQrcodeId(QString id);

  const VNQrcodeWeb& record() const { return _record; }
  void resetForTest() { _record = VNQrcodeWeb::fromJson(QVariantMap()); }

 private:
  VNQrcodeWebMgr() = default;

  VNQrcodeWeb _record = VNQrcodeWeb::fromJson(QVariantMap());
};
