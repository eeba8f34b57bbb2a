#pragma once

#include <QtCore/QString>

// The host's credentials and service data from the prelogon answer.
struct LicenseInfo {
  QString vornicServer;  // "address" "http"
  QString vnapiServer;   // "address" "vnapi"
  QString license;       // the host's login code
  QString licensePsw;    // the host's login password
  QString level;         // never filled
  QString levelName;
  QString levelChanel;
  QString expires;
  QString account;
  bool isTransfer = false;
  QString isMessage;  // never filled
};

// This PC's partner ID and its password.
struct FastcodeInfo {
  QString fastcode;
  QString password;
};
