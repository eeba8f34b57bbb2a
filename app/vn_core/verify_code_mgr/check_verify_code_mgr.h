#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// Whether a verification code the user wants for this device is on the back end's list of weak
// codes. The code never leaves the app: only MD5(salt + code + salt) is sent, with the salt word
// the back end shares (installation setting [weak_code] salt).
class CheckVerifyCodeMgr final {
 public:
  static CheckVerifyCodeMgr& share();

  // True when the code counts as weak, or when it could not be checked.
  QCoro::Task<bool> checkVerifyCode(QString code);

  // The lower-case hexadecimal hash that is sent for `code`.
  static QString codeHash(const QString& code);

 private:
  CheckVerifyCodeMgr() = default;
};
