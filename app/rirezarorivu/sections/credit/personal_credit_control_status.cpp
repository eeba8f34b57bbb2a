#include "personal_credit_control_status.h"

using namespace Qt::Literals::StringLiterals;

QString toString(PersonalCreditControlStatus status) {
  QString name;
  switch (status) {
    case PersonalCreditControlStatus::personalCreditControlNone: name = u"personalCreditControlNone"_s; break;
    case PersonalCreditControlStatus::personalCreditControlBefore: name = u"personalCreditControlBefore"_s; break;
    case PersonalCreditControlStatus::personalCreditControlStart: name = u"personalCreditControlStart"_s; break;
    case PersonalCreditControlStatus::personalCreditControlFirst: name = u"personalCreditControlFirst"_s; break;
    case PersonalCreditControlStatus::personalCreditControlNow: name = u"personalCreditControlNow"_s; break;
    case PersonalCreditControlStatus::personalCreditControlLoading: name = u"personalCreditControlLoading"_s; break;
    case PersonalCreditControlStatus::personalCreditControlReject: name = u"personalCreditControlReject"_s; break;
    case PersonalCreditControlStatus::personalCreditControlVerifyFailed:
      name = u"personalCreditControlVerifyFailed"_s;
      break;
    case PersonalCreditControlStatus::personalCreditControlVerifyPasswordFailed:
      name = u"personalCreditControlVerifyPasswordFailed"_s;
      break;
  }
  return u"PersonalCreditControlStatus."_s + name;
}
