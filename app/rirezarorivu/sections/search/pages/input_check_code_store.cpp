/*
 * Saves the code to the app preferences and reads it back, passing it through SecretProtector on
 * the way in and out.
 */
#include "input_check_code_store.h"

#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> InputCheckCodeStore::save(QString code) {
  const QString stored = code.isEmpty() ? QString() : SecretProtector::protect(code);
  co_await SharedPreferencesUtils::setData(kPreferenceKey, stored);
}

QCoro::Task<std::optional<QString>> InputCheckCodeStore::read() {
  const QVariant value = co_await SharedPreferencesUtils::getData(kPreferenceKey);
  if (!value.isValid() || value.isNull()) co_return std::nullopt;
  std::optional<QString> plain = SecretProtector::unprotect(value.toString());
  // A failed decrypt comes back as nullopt, just like an absent value, so the caller can't tell
  // the two apart; the log can.
  if (!plain) VnLogger::warning(u"[search] [inputCheckCode] stored code does not decrypt"_s);
  co_return plain;
}
