#include "std_token_request_by_code.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename T>
QCborValue valueOrNull(const std::optional<T>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

StdTokenRequestByCode::StdTokenRequestByCode(Fields fields) : _fields(std::move(fields)) {}

std::shared_ptr<StdTokenRequestByCode> StdTokenRequestByCode::external(QCborMap authorize,
                                                                       QString clientId,
                                                                       QString terminalName) {
  Fields fields;
  fields.authorize = std::move(authorize);
  fields.clientId = std::move(clientId);
  fields.terminalName = std::move(terminalName);
  fields.type = u"external"_s;
  return std::make_shared<StdTokenRequestByCode>(std::move(fields));
}

std::shared_ptr<StdTokenRequestByCode> StdTokenRequestByCode::interior(QString code,
                                                                       qint64 timestamp,
                                                                       QString loginName,
                                                                       QString clientId,
                                                                       QString terminalName) {
  Fields fields;
  fields.code = std::move(code);
  fields.timestamp = timestamp;
  fields.loginName = std::move(loginName);
  fields.clientId = std::move(clientId);
  fields.terminalName = std::move(terminalName);
  fields.type = u"interior"_s;
  return std::make_shared<StdTokenRequestByCode>(std::move(fields));
}

QString StdTokenRequestByCode::getPath() const { return u"/authorization"_s; }

QCborMap StdTokenRequestByCode::getHeaders() const { return _createHeaders(_fields.clientId); }

std::optional<QCborMap> StdTokenRequestByCode::getParams() const {
  // No flow of the app sets these, but the back end expects every key.
  const QCborValue unset(QCborValue::Null);
  return QCborMap{{u"authorize"_s, valueOrNull(_fields.authorize)},
                  {u"fromType"_s, unset},
                  {u"isEnt"_s, unset},
                  {u"ismd5"_s, unset},
                  {u"code"_s, valueOrNull(_fields.code)},
                  {u"loginBody"_s, unset},
                  {u"loginname"_s, valueOrNull(_fields.loginName)},
                  {u"mac"_s, unset},
                  {u"memo"_s, unset},
                  {u"password"_s, unset},
                  {u"terminal_name"_s, _fields.terminalName},
                  {u"type"_s, _fields.type},
                  {u"timestamp"_s, valueOrNull(_fields.timestamp)}};
}
