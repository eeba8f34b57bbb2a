#include "std_token_request_by_we_chat_code.h"

using namespace Qt::Literals::StringLiterals;

StdTokenRequestByWeChatCode::StdTokenRequestByWeChatCode(QString code, QString clientId,
                                                         QString terminalName,
                                                         QString authorizeApp)
    : _code(std::move(code)),
      _clientId(std::move(clientId)),
      _terminalName(std::move(terminalName)),
      _authorizeApp(std::move(authorizeApp)) {}

QString StdTokenRequestByWeChatCode::getPath() const { return u"/authorization"_s; }

QCborMap StdTokenRequestByWeChatCode::getHeaders() const {
  return _createHeaders(_clientId, std::nullopt, _authorizeApp);
}

std::optional<QCborMap> StdTokenRequestByWeChatCode::getParams() const {
  QCborMap params{{u"type"_s, u"external"_s},
                  {u"authorize"_s, QCborMap{{u"type"_s, u"wechat"_s}, {u"code"_s, _code}}}};
  if (!_terminalName.isEmpty()) {
    params.insert(u"terminal_name"_s, _terminalName);
  }
  return params;
}
