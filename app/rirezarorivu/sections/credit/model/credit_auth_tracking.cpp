#include "credit_auth_tracking.h"

#include <exception>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void CreditAuthTracking::send(const QString& action, const QString& value) {
  QString page = u"主界面"_s;
  if (action == u"修改验证方式"_s) {
    page = u"设置_安全"_s;
  } else if (_bindAction == PersonalCreditBindAction::personalCreditBindSetting) {
    page = u"设置_安全_修改验证方式"_s;
  }
  sendOnPage(page, action, value);
}

void CreditAuthTracking::sendOnPage(const QString& clientPage, const QString& action, const QString& value) {
  if (!_sender) return;
  try {
    _sender(clientPage, action, value);
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_auth_tracking] reporting failed: "_s + QString::fromUtf8(error.what()), error);
  }
}

void CreditAuthTracking::toggle(const QString& action, bool on) { send(action, on ? u"开启"_s : u"关闭"_s); }
