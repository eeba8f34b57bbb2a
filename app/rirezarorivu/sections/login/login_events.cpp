#include "login_events.h"

using namespace Qt::Literals::StringLiterals;

QString toString(LoginMode mode) {
  switch (mode) {
    case LoginMode::login: return u"LoginMode.login"_s;
    case LoginMode::register_: return u"LoginMode.register"_s;
    case LoginMode::attach: return u"LoginMode.attach"_s;
  }
  return {};
}

QString toString(LoginReqEventType type) {
  return type == LoginReqEventType::login ? u"LoginReqEventType.login"_s : u"LoginReqEventType.closeWindow"_s;
}
