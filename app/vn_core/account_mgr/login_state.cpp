#include "login_state.h"

using namespace Qt::Literals::StringLiterals;

QString toString(LoginState state) {
  switch (state) {
    case LoginState::logout: return u"LoginState.logout"_s;
    case LoginState::logging: return u"LoginState.logging"_s;
    case LoginState::success: return u"LoginState.success"_s;
    case LoginState::failure: return u"LoginState.failure"_s;
  }
  return {};
}
