#include "credit_app_auth_manager.h"

#include <QtCore/QString>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PersonalCreditControlStatus CreditAppAuthManager::getCreditConnectErrorStatus(qint64 code) {
  using S = PersonalCreditControlStatus;
  VnLogger::debug(u"[credit_app_auth_manager] [getCreditConnectErrorStatus] Processing error code: "_s +
                  QString::number(code));
  struct Row {
    qint64 code;
    S status;
    const char16_t* text;
  };
  static constexpr Row kRows[] = {
      {134340609, S::personalCreditControlVerifyFailed, u"Credit verification failed - private key lost"},
      {134340618, S::personalCreditControlNone, u"Credit login type error"},
      {134340641, S::personalCreditControlVerifyFailed, u"Credit verification failed - validation error"},
      {150716431, S::personalCreditControlNone, u"Credit apply is no record"},
      {150724619, S::personalCreditControlBefore, u"Credit authorization not exists"},
      {150724620, S::personalCreditControlFirst, u"Credit first device not set"},
      {150724621, S::personalCreditControlReject, u"Credit request refused"},
  };
  for (const Row& row : kRows) {
    if (row.code != code) continue;
    VnLogger::debug(u"[credit_app_auth_manager] [getCreditConnectErrorStatus] Error: "_s +
                    QString::fromUtf16(row.text));
    return row.status;
  }
  VnLogger::warning(u"[credit_app_auth_manager] [getCreditConnectErrorStatus] Unknown error code: "_s +
                    QString::number(code));
  return S::personalCreditControlStart;
}
