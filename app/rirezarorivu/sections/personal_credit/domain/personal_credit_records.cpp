#include "personal_credit_records.h"

using namespace Qt::Literals::StringLiterals;

QString PersonalCreditAttemptContext::maskRemoteId(const QString& remoteId) {
  return remoteId.size() > 2 ? remoteId.left(2) + u"***"_s : u"**"_s;
}

QString PersonalCreditAttemptContext::toString() const {
  const auto flag = [](bool value) { return value ? u"true"_s : u"false"_s; };
  return u"PersonalCreditAttemptContext(attemptId: "_s + QString::number(attemptId) + u", remoteId: "_s +
         maskRemoteId(remoteId) + u", isApply: "_s + flag(isApply) + u", hasCredential: "_s + flag(hasCredential()) +
         u")"_s;
}
