#include "std_token_request.h"

using namespace Qt::Literals::StringLiterals;

StdTokenRequest::StdTokenRequest(QString loginName, QString password, QString clientId,
                                 QString terminalName)
    : _loginName(std::move(loginName)),
      _password(std::move(password)),
      _clientId(std::move(clientId)),
      _terminalName(std::move(terminalName)) {}

QString StdTokenRequest::getPath() const { return u"/authorization"_s; }

QCborMap StdTokenRequest::getHeaders() const { return _createHeaders(_clientId); }

// The back end takes the password as its MD5 only ("ismd5" true).
std::optional<QCborMap> StdTokenRequest::getParams() const {
  return QCborMap{{u"loginname"_s, _loginName},
                  {u"ismd5"_s, true},
                  {u"password"_s, _password},
                  {u"terminal_name"_s, _terminalName}};
}
