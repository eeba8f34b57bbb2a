#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// The device's answer to "get_dev_info".
struct BlufiDevInfoResult {
  std::optional<QString> sn;
  std::optional<QString> prodId;
  std::optional<QString> fwVer;
  std::optional<QString> iccid;
  bool isSupportEtherwork = false;
  bool isSupport4G = false;
  bool isReady4GModule = false;
  std::optional<QJsonObject> raw;

  QString toString() const;
};

// The device's answer to "get_usr_conf".
struct BlufiUsrConfResult {
  std::optional<QString> ip;
  std::optional<QString> apn;
  std::optional<QString> iccid;
  std::optional<QJsonObject> raw;

  QString toString() const;
};
