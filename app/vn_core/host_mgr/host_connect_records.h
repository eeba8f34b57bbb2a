#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

#include "encode_config.h"
#include "host_state_info.h"
#include "multilingual.h"
#include "system_type.h"

// What the back end answers to the connect handshake and to the remote-address request. Every
// reader is lenient: a missing key or a value of another kind gives the field's empty value, and a
// value that is no object reads as an empty object. The handshake replaces each record whole.

// The server part of a remote address record.
struct RemoteAddrSvrInfo {
  static RemoteAddrSvrInfo fromJson(const QCborValue& json);

  QString host;
  QString addr;
  QString serverIp;
  QString serverIpV6;
  QString serverIpUdx;
  std::optional<QCborMap> limits;
  QString forwardAddr;
  std::optional<QCborMap> addrNew;
  bool ip6ForwardFirst = false;
  bool ip6P2pFirst = false;
  QString auth;
  std::optional<EncodeConfig> encodeConfig;
  bool disabled_p2pcmd = false;
  // The peer-to-peer addresses of "addr_new", each followed by ";".
  QString p2pAddrList;

  // "addr_new"."stun_server"."addr".
  QString stunAddr() const;

 private:
  void _processNewAddrDict();
};

struct IpAddrInfo {
  static IpAddrInfo fromJson(const QCborValue& json);
  std::optional<QString> ipAddr;
  std::optional<Multilingual> isp;
};

struct NetWorkInfo {
  static NetWorkInfo fromJson(const QCborValue& json);
  Multilingual p2pServerName;
  IpAddrInfo controlSide;
  IpAddrInfo remoteSide;
};

struct RemoteAddrInfo {
  static RemoteAddrInfo fromJson(const QCborValue& json);

  std::optional<HostStateInfo> remote;
  std::optional<RemoteAddrSvrInfo> server;
  qint64 expires = 0;
  bool isDeskView = false;
  QString region;
  QString level;
  QString tipLevel;
  bool isOverseas = false;
  QList<qint64> availableServerLines;
  qint64 serverLine = 0;
  std::optional<NetWorkInfo> networkInfo;

  const std::optional<RemoteAddrSvrInfo>& remoteAddrSvrInfo() const { return server; }
};

struct CreditRemoteKeyEntry {
  QString remoteId;
  bool hasCreditKey = false;
  QString creditKey;
};

// The authorisation part of a connect answer.
struct CreditExpressInfo {
  static CreditExpressInfo fromJson(const QCborValue& json);

  QMap<QString, QString> creditPublicKey;
  QList<CreditRemoteKeyEntry> remoteKeyEntries;
  QString creditKey;
  QString creditSignature;
  QString creditCookie;
  bool creditApplySuccess = false;
};

// The answer of a host's CGI sign-in.
struct CgiLoginInfo {
  // Throws std::runtime_error when a non-empty "osinfo" is not JSON text.
  static CgiLoginInfo fromJson(const QCborValue& json);

  bool success = false;
  QString code;
  QString msg;
  QString publicip;
  QString localip;
  QString pcname;
  qint64 width = 0;
  qint64 height = 0;
  std::optional<QDateTime> lastlogintime;
  QString version;
  QString sys;
  QCborMap osinfo;
  bool islogin = false;
  QString target;
  QString cookie;  // set by the sign-in, not read from the body

  bool isValid() const { return success && code == QStringLiteral("0"); }
};

// The answer of a connect handshake.
struct ExpressInfo {
  static ExpressInfo fromJson(const QCborValue& json, const QString& action);

  qint64 code = 0;
  qint64 width = 0;
  qint64 height = 0;
  QString httpsAddress;
  QString udpAddress;
  QString udxAddress;
  QString httpsAddress6;
  QString udpAddress6;
  QString qflAddress;
  QString stunAddress;
  QString extraData;
  QString localIp;
  QString publicIp;
  QString mac;
  QString message;
  QString pexaCode;
  QString pcName;
  QString refreshP2pSession;
  QString session;
  QString sys;
  QString version;
  QString target;
  QString aeskey;
  bool useAesKey = false;
  QString clientid;
  QString license;
  bool success = false;
  bool isClip = false;
  bool isDragdrop = false;
  bool isKeyMouse = false;
  bool isSupportControl = false;
  bool isBinding = false;
  bool isInstalled = false;
  bool isLogin = false;
  bool isProjection = false;
  bool reconnectExp = false;
  bool reconnectExpV2 = false;
  std::optional<QDateTime> lastLogonTime;
  QCborMap osInfo;
  std::optional<RemoteAddrInfo> access;
  std::optional<QCborMap> menuControl;  // read by the menu settings, carried here
  std::optional<QString> fileFlashPath;
  std::optional<bool> needHideHiddenFile;
  std::optional<CreditExpressInfo> creditInfo;
  QString action;

  bool isSuccess() const { return code == 0; }
  bool isValid() const { return !httpsAddress.isEmpty() || !udpAddress.isEmpty(); }
  bool usingP2PCMD() const;
  QString osPlatform() const;
  QString deviceType() const;
  OhosDeviceType ohosDeviceType() const;
};
