#pragma once

#include <QtCore/QString>

// The authorisation status of one connect to a host. No part of the system stores or compares
// the indexes; only the names travel (in log lines and text forms).
enum class PersonalCreditControlStatus : int {
  personalCreditControlNone = 0,
  personalCreditControlBefore,
  personalCreditControlStart,
  personalCreditControlFirst,
  personalCreditControlNow,
  personalCreditControlLoading,
  personalCreditControlReject,
  personalCreditControlVerifyFailed,
  personalCreditControlVerifyPasswordFailed,
};

// "PersonalCreditControlStatus.<value>".
QString toString(PersonalCreditControlStatus status);
