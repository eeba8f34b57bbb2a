#include "login_flow_status.h"

using namespace Qt::StringLiterals;

QString toString(LoginFlowStatus status) {
  switch (status) {
    case LoginFlowStatus::login:
      return u"LoginFlowStatus.login"_s;
    case LoginFlowStatus::autoLogin:
      return u"LoginFlowStatus.autoLogin"_s;
    case LoginFlowStatus::switching:
      return u"LoginFlowStatus.switching"_s;
  }
  return u"LoginFlowStatus.login"_s;
}
