#pragma once

#include <QtCore/QString>

#include <optional>

// The sign-in data of the USB-over-IP helper process (started with "--mod=remote_plugin"): what
// its start arguments and its support file hand over. Every text is empty until filled.
struct UsbIpLoginInfo {
  QString fastcode;
  QString remoteId;
  QString mac;
  QString ownerId;
  QString pcName;
  QString localFastcode;
  QString pluginname;
  QString seatid;
  QString seat;
  QString udx;
  QString clientId;
  QString accessToken;
  QString localClientId;
  // The signed-in account of the main window that started the helper; the host store keeps the
  // helper's host files under it.
  QString accountName;
  QString logPath;
  qint64 statuscode = 0;
  QString creditPwd;
  QString creditSignatureSecret;

  // The process-wide record: set by the helper mode's start-up, none in every other process.
  static const std::optional<UsbIpLoginInfo>& current();
  static void setCurrent(std::optional<UsbIpLoginInfo> info);
};
