#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "express_error.h"
#include "host_connect_records.h"
#include "system_type.h"

class CgiLoginRequest;
class VNHost;

// Called once the host's addresses are known; an error it gives ends a resend the server asked
// for.
using ExpressDelegate = std::function<QCoro::Task<std::optional<ExpressError>>(
    RemoteAddrInfo addr, QString feature, std::shared_ptr<VNHost> host)>;

// A full handshake's inputs; the named options keep their defaults when not set.
struct ExpressLoginInputs {
  std::optional<QString> creditParams;
  bool isCreditPwd = false;
  bool isDesktopWatch = false;
  bool isFastCode = false;
  std::optional<QString> localFastcode;
  QString macAddr;
  QString action;
  qint64 serverLine = 0;
  QString sid;
  std::optional<QString> sysName;
  std::optional<QString> sysPwd;
  QString version;
  QString account;
  QString userid;
  QString clientId;
  ExpressDelegate delegate;
  std::optional<QString> extendScreenString = QString();
  bool isSecondLogin = false;
  bool isProjection = false;
  bool isChangeControl = false;
  QString changeControlPwd;
  std::optional<QString> captchaVerifyParam;
  std::optional<QString> sceneId;
};

// Called with the address record of a remote-address answer and the feature type; its error
// becomes the call's.
using RemoteAddrCallback =
    std::function<QCoro::Task<std::optional<ExpressError>>(RemoteAddrInfo addr, QString feature)>;

// What a restart or shutdown by the host's CGI sign-in needs.
struct CgiLoginInputs {
  QString account;
  std::optional<QString> captchaVerifyParam;
  std::optional<QString> creditParams;
  bool isCreditPwd = false;
  std::optional<QString> localFastcode;
  QString macAddr;
  QString action;  // "restart" or "shutdown"
  std::optional<QString> sceneId;
  QString sid;  // empty: the time in microseconds
  std::optional<QString> sysName;
  std::optional<QString> sysPwd;
  QString userid;  // empty: the signed-in account's
};

// A session handshake's inputs (a reconnect, or a channel refresh through refreshSession2).
struct ExpressSessionLoginInputs {
  QString action;
  bool isFastCode = false;
  std::optional<QString> localFastcode;
  QString macAddr;
  QString feature;
  QString session;
  qint64 serverLine = 0;
  QString sid;
  QString userid;
  QString account;
  std::optional<QString> creditParams;
  int timeout = 0;  // seconds; below 1 means 30
};

// The connect handshake ("express login") of a host: one request that names the controller and
// the target, answered with the host's addresses and session, kept on the host. Version 2 is a
// form POST to the standard API; version 1, sent to the host's own server, is used only when a
// version 2 answer asks for it. Every call gives none on success or the error; none throws.
namespace ExtensionExpressOnVNHost {

using Result = QCoro::Task<std::optional<ExpressError>>;

Result loadExpressLogin2(std::shared_ptr<VNHost> host, ExpressLoginInputs in);
Result loadExpressLoginBySession2(std::shared_ptr<VNHost> host, ExpressSessionLoginInputs in);
// The channel switch between the peer-to-peer and the forward channel: the session handshake
// without a server line, keeping the address record when the answer has none.
Result refreshSession2(std::shared_ptr<VNHost> host, ExpressSessionLoginInputs in, bool isForward);
Result loadLogonBySession(std::shared_ptr<VNHost> host, QString action, bool isCreditPwd,
                          bool isFastCode, QString macAddr, QString feature, QString session,
                          QString sid);

// The partner-ID precheck: none when a connect without a code may be sent.
std::optional<ExpressError> _checkIsValidForFastCodeReq(const VNHost& host,
                                                        const std::optional<QString>& sysPwd);

QString aeskey(const VNHost& host);
QString expressSession(const VNHost& host);
SystemType platform(const VNHost& host);
// Getters of the last connect answer (host_capability_getters.cpp). The target platform falls
// back to the host's platform text; "window" reads "windows".
QString targetPlatform(const VNHost& host);
// The hardware model: "name" of the environment "hw_model"; empty when missing.
QString getEnvInfo(const VNHost& host);
QString refreshP2pSession(const VNHost& host);
bool creditApplySuccess(const VNHost& host);
QMap<QString, QString> creditPublicKey(const VNHost& host);
QString creditKey(const VNHost& host);
const QList<CreditRemoteKeyEntry>& creditRemoteKeyEntries(const VNHost& host);

// The host's remote address for one feature, by remote id (by partner ID for "projection" or a
// host without a remote id), stored on the host when it came; then the callback, when given.
// Fails with remoteAddrFail ("params error" when there is no id to ask by, nothing sent).
Result _loadRemoteAddrApi(std::shared_ptr<VNHost> host, QString type, RemoteAddrCallback callback,
                          std::optional<QString> localFastcode);
Result projectionRemoteAddr(std::shared_ptr<VNHost> host, RemoteAddrCallback callback,
                            std::optional<QString> localFastcode);
// The remote address, then the sign-in on the host's side (login.cgi, multipart) that a later
// loadPowerAction uses; with an authorisation password the older handshake signs in instead.
// Fails with remoteAddrFail, expressFail (authorisation password) or cgiLoginFail; a failed
// sign-in keeps the host's previous CgiLoginInfo.
Result loadPowerByCgiLogin2(std::shared_ptr<VNHost> host, CgiLoginInputs in);
// The login.cgi request of a sign-in as it is sent (fields, headers, time-out); the cancel tag
// is set by the sign-in itself.
std::shared_ptr<CgiLoginRequest> _cgiLoginRequest(const VNHost& host, const CgiLoginInputs& in);

// Cancels the host's latest full handshake or sign-in; it then fails with -20005.
void cancelRequest(const VNHost& host);

// Restarts ("restart") or shuts down ("shutdown") the host through its CGI endpoint with the
// cookie its sign-in left; true when the host accepted.
QCoro::Task<bool> loadPowerAction(std::shared_ptr<VNHost> host, QString action);
// Puts a host (or a partner ID) at the top of the account's recent list.
QCoro::Task<bool> addRecent(bool isFastCode, QString target);

}  // namespace ExtensionExpressOnVNHost
