#pragma once

// Whether unattended access has any way in on this PC: the Windows account with a password, a
// custom access password, or app authorisation. Unset settings count as false.
struct VerifyMethodAvailability {
  bool useSystemUser = false;
  bool curUserHavePwd = false;
  bool useCustomPassword = false;
  bool useAppAuth = false;

  bool hasAnyMethod() const { return (useSystemUser && curUserHavePwd) || useCustomPassword || useAppAuth; }
};
