#pragma once

// How the next first-authorisation dialog is reached.
enum class PersonalCreditBindAction {
  personalCreditBindAuto,
  personalCreditBindManual,
  personalCreditBindServer,
  personalCreditBindSetting,
};

// The kind of an authorisation request window; its index names the window ("creditApply_" +
// index) and travels to it as `creditApplyType`.
enum class PersonalCreditApplyType : int {
  personalCreditApplyGet = 0,
  personalCreditApplying = 1,
  personalCreditApplyAlways = 2,
  personalCreditApplyOnce = 3,
  personalCreditApplyOther = 4,
  personalCreditApplyTimeout = 5,
  personalCreditApplyRefuseOnce = 6,
  personalCreditApplyRefuseAll = 7,
};

// What the model reports to the dialog about authorised phones.
enum class DeviceCode { hasAppAuthDevice, noAppAuthDevice, noChange };
