#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The verification code typed last in the search's ID panel, kept in the app preferences under
// "localInputCheckCode". It is an access credential, so it is stored protected for this user; a
// plain value written by an older build still reads as it is.
class InputCheckCodeStore final {
 public:
  static inline const QString kPreferenceKey = QStringLiteral("localInputCheckCode");

  InputCheckCodeStore() = delete;

  static QCoro::Task<> save(QString code);
  // None when nothing is stored or a protected value no longer decrypts.
  static QCoro::Task<std::optional<QString>> read();
};
