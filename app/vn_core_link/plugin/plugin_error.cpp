#include "plugin_error.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

QString toString(PluginErrorType type) {
  static const std::array<QString, 5> names = {u"remoteAddrFail"_s, u"expressLoginFail"_s,
                                               u"pluginConnectFail"_s, u"pluginDisConnectFail"_s,
                                               u"pluginAuthenticateFail"_s};
  return u"PluginErrorType."_s + names.at(static_cast<size_t>(type));
}

qint64 PluginError::errCode() const {
  if (_expressError) {
    return _expressError->errCode();
  }
  return _code.value_or(-30000);
}

QString PluginError::errMsg() const {
  if (_expressError) {
    return _expressError->errMsg();
  }
  return _code ? QString::number(*_code) : QString();
}

QString PluginError::toString() const {
  return u"PluginError(type: "_s + ::toString(_type) + u", errCode: "_s +
         QString::number(errCode()) + u", errMsg: "_s + errMsg() + u")"_s;
}
