#include "credit_connect_params.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString flag(bool on) { return on ? u"true"_s : u"false"_s; }

QString mask(const std::optional<QString>& secret) {
  return secret && !secret->isEmpty() ? u"[HIDDEN]"_s : u"null"_s;
}

// QJsonObject sorts its keys; the wire order is the documented one, so the text is written here.
QString encode(const QString& apply, const QString& support, const QString& signature, const QString& pwd) {
  auto quoted = [](const QString& text) {
    const QByteArray json = QJsonDocument(QJsonObject{{u"v"_s, text}}).toJson(QJsonDocument::Compact);
    // {"v":<value>} -> <value>
    return QString::fromUtf8(json.mid(5, json.size() - 6));
  };
  return u"{\"is_credit_apply\":"_s + quoted(apply) + u",\"is_credit_support\":"_s + quoted(support) +
         u",\"credit_signature\":"_s + quoted(signature) + u",\"credit_pwd\":"_s + quoted(pwd) + u"}"_s;
}

}  // namespace

std::optional<QString> CreditConnectParams::toJsonString() const {
  try {
    const QString apply = isCreditApply ? u"1"_s : u"0"_s;
    const QString support = isCreditSupport ? u"1"_s : u"0"_s;
    const QString signature = creditSignature.value_or(QString());
    const QString pwd = creditPwd.value_or(QString());
    const QString json = encode(apply, support, signature, pwd);
    const QString shown = encode(apply, support, signature.isEmpty() ? QString() : u"[HIDDEN]"_s,
                                 pwd.isEmpty() ? QString() : u"[HIDDEN]"_s);
    VnLogger::debug(u"[CreditConnectParams] [toJsonString] Successfully converted to JSON: "_s + shown);
    return json;
  } catch (const std::exception& error) {
    VnLogger::error(u"[CreditConnectParams] [toJsonString] Failed to convert to JSON: "_s +
                    QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

void CreditConnectParams::applySuccessfulCredit(const QString& key) {
  creditPwd = key;
  isCreditApply = false;
  creditStatus = PersonalCreditControlStatus::personalCreditControlStart;
}

QString CreditConnectParams::toString() const {
  return u"CreditConnectParams{isCreditConnect: "_s + flag(isCreditConnect) + u", isCreditApply: "_s +
         flag(isCreditApply) + u", isCreditSupport: "_s + flag(isCreditSupport) + u", creditPwd: "_s +
         mask(creditPwd) + u", creditSignature: "_s + mask(creditSignature) + u", creditStatus: "_s +
         ::toString(creditStatus) + u"}"_s;
}
