#pragma once

#include <QtCore/QString>

#include <stdexcept>

#include <qcoro/qcorotask.h>

// The answers to a scanned sign-in QR code of another client of the product. One per engine.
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

 private:
  VNQrcodeSlidMgr() = default;
};

// The answers to a scanned sign-in QR code of the product's web site. One per engine.
class VNQrcodeWebMgr final {
 public:
  static VNQrcodeWebMgr& share();

  // True only for an answer 200; every failure answers false.
  QCoro::Task<bool> postQrcodeVerify(QString key);

 private:
  VNQrcodeWebMgr() = default;
};
