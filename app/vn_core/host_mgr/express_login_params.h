#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <variant>

#include "express_error.h"
#include "insertion_ordered_map.h"

class VNHost;

// The handshake's form fields in body order; setting a key again keeps its first place.
using ExpressFields = InsertionOrderedMap<QString>;

// The inputs of a full build, named as the handshake's own inputs.
struct ExpressFullInputs {
  QString account;
  std::optional<QString> creditParams;
  std::optional<QString> extendScreenString;
  bool isCreditPwd = false;
  bool isDesktopWatch = false;
  bool isFastCode = false;
  bool isForward = false;
  bool isSecondLogin = false;
  std::optional<QString> localFastcode;
  QString macAddr;
  std::optional<QString> sysName;
  QString action;
  std::optional<QString> sysPwd;
  QString sid;
  QString userid;
  QString version;
  QString changeControlPwd;
  QString clientid;
  bool isChangeControl = false;
  bool isExpressV2 = false;
  bool isProjection = false;
};

// The inputs of a session build (a reconnect or a channel refresh).
struct ExpressSessionInputs {
  QString account;
  QString action;
  std::optional<QString> creditParams;
  bool isCreditPwd = false;
  bool isFastCode = false;
  bool isForward = false;
  std::optional<QString> localFastcode;
  QString macAddr;
  QString feature;
  QString session;
  QString sid;
  QString userid;
  bool isExpressV2 = false;
};

enum class SysOperation { shutdown, reboot, logoff };

// Builds the handshake's fields. The only side effect is the host's `localAesKey`, replaced by
// every build that sends a session key.
namespace ExpressLoginParams {

using Result = std::variant<ExpressError, ExpressFields>;

Result _expressLoginParams(VNHost& host, const ExpressFullInputs& in);
Result _refreshP2pSession(VNHost& host, const ExpressSessionInputs& in);
// Base64 of the controller description.
QString _ctrlclientString(const QString& plugin, const QString& sid, const QString& userid,
                          const QString& account, const QString& version, const QString& macAddr,
                          const QString& fastcode, const QString& isChangeControl,
                          const QString& changeControlPwd);
// The first address of the first interface that is up and not loopback; "" when none.
QString _getLocalIP();
void _appendCreditParams(const std::optional<QString>& json, ExpressFields& fields,
                         const QString& fallbackKey);
void _appendPersonalCreditV2Params(const QCborMap& json, ExpressFields& fields);
ExpressFields _cgiControlParams(const VNHost& host, SysOperation operation);

// The lower-case hex MD5 of 16 characters from a secure source.
QString newSessionKey();
// "k" in front of a non-empty fast code that lacks it.
QString prefixedFastcode(const QString& fastcode);
// key=value pairs joined by "&", each part percent-encoded as a URI component.
QByteArray formBody(const ExpressFields& fields);
// MD5(userid + clientid + t + the channel text the back end checks).
QString authcode(const QString& userid, const QString& clientid, const QString& t);
// Installation settings shared with the back end.
QString passwordFactor();
QString authcodeChannel();

}  // namespace ExpressLoginParams
