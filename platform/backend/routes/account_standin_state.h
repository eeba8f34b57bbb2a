#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace vn::backend {

// One in-memory account of the account back end.
struct StandinAccountUser {
  QString name;
  QString passwordMd5;
  QString userId;
  QString nick;
  // Contacts of the user details; left out of the answer while empty.
  QString mobile = {};
  QString email = {};
  bool newDeviceAlert = false;  // a right password is answered 202 "lt/new_device_alert"
  int failedPasswords = 0;
  // The number bound as a sign-in method ("bindmobile"); empty while none is.
  QString bindMobile = {};
  // The account never set a password of its own ("isinitpw").
  bool initPassword = false;
  // A WeChat account is bound as a sign-in method ("isauthorizeweixin").
  bool wechatBound = false;
  // The account is invited to the beta program ("utils" "beta_invited" "1").
  bool betaInvited = false;
  // The service plan: its name in English and its expiry (seconds since 1970, 0 none).
  QString plan = {};
  qint64 expireDate = 0;
  // The account's own service, answered by "console/me-extend" in place of the plan above:
  // {"grade", "product_name" {"zh_cn","zh_tw","en"}, "expiredate", "team_creator", "icon" (a file
  // the back end serves under "/service-icons/"), "service_guide"}; empty: none.
  QJsonObject service = {};
  // The account centre's numbers in the seed: {"orders": total, "coupons" {"expired","unused",
  // "used"}, "notices" {"all_counts","readed_counts"}}; "infos.counts" overrides them.
  QJsonObject infos = {};
};

// How the account back end answers, as the control commands set it.
struct StandinAccountSettings {
  qint64 lifetime = 7200;  // seconds from "isa" to "exp"
  // "relative" (the number 2592000), "absolute" (the text of isa + 2592000), "0", "missing",
  // or any other JSON value sent as it is.
  QJsonValue refreshTtl = QStringLiteral("relative");
  qint64 issuedAt = 0;           // "isa"; 0: the current time
  bool refreshNonJwt = false;    // the refresh answers an access token that is not a JWT
  QString tokenHost = QStringLiteral("token");   // listener named by "ser"
  // "ser" names the token host with its port; without it only the host, as a deployment on fixed
  // host names does (clients add their installation's port).
  bool tokenDomainPort = true;
  QString clientApiHost = QStringLiteral("api");  // listener named by "utils" "client_api"
  QString passportCode = QStringLiteral("0");     // "passport/me" answers this "code"
  // Blocks of "console/me-extend" replaced by these values; null leaves a block out.
  QJsonObject meExtend;
};

// The accounts, codes and issued tokens of the stand-in, with the control commands that script
// them. Commands are {"cmd":"account.<name>", ...}:
//   addUser {"name","password"|"passwordMd5","userid","nick","newDeviceAlert","mobile","email",
//            "bindmobile","isinitpw","isauthorizeweixin","beta_invited","service"}
//   addCode {"kind":"external"|"wechat","code","name"}   addInterior {"name","skey"}
//   set {settings fields by name}   issue {"name"} -> the token answer of a sign-in
//   revoke {"name"}: the account's tokens are refused from now on (a refresh answers 401)
//   expire {"name"}: its access tokens are refused, its refresh tokens still work
// With a state file the accounts added by command and every issued token outlive the process,
// as a real back end's do; a reset forgets them there too.
class AccountStandinState {
 public:
  // Reads the accounts and tokens of `path` (a missing file holds none) and keeps them there from
  // now on. False with `error` for a file that is not one of ours; the file is left as it is.
  bool attachStateFile(const QString& path, QString* error);
  // How "ser" names the token host from the start and after every reset.
  void setTokenDomainPortDefault(bool withPort) {
    _tokenDomainPortDefault = withPort;
    settings.tokenDomainPort = withPort;
  }

  // The token answer for the account, its tokens remembered; `servingPort` names "ser" when the
  // token listener does not exist.
  QJsonObject issue(const StandinAccountUser& user, const QHash<QString, quint16>& ports,
                    quint16 servingPort);
  QJsonObject command(const QJsonObject& request, const QHash<QString, quint16>& ports);
  // Back to the accounts the back end was started with (its seed), nothing issued.
  void reset();
  // The accounts of a seed: added now and again after every reset.
  void setSeedUsers(const QList<StandinAccountUser>& users);

  // The account a bearer access token was issued to.
  StandinAccountUser* userByAccessToken(const QString& accessToken);
  StandinAccountUser* userByName(const QString& name);
  // The account that holds `number` as its bound sign-in number.
  StandinAccountUser* userByBindMobile(const QString& number);
  // Forgets the refresh token and answers whose it was.
  std::optional<QString> takeRefreshToken(const QString& refreshToken);

  QHash<QString, QString> externalCodes;  // code -> account name
  QHash<QString, QString> wechatCodes;    // code -> account name
  QHash<QString, QString> interiorSkeys;  // account name -> registration "skey"
  StandinAccountSettings settings;

 private:
  QJsonObject addUser(const QJsonObject& request);
  QJsonObject forget(const QString& name, bool refreshTokensToo);
  void save() const;
  QJsonObject applySettings(const QJsonObject& request);

  QList<StandinAccountUser> _seedUsers;
  QHash<QString, StandinAccountUser> _users;
  QHash<QString, QString> _accessTokens;   // token -> account name
  QHash<QString, QString> _refreshTokens;  // token -> account name
  int _serial = 0;
  QString _stateFile;
  bool _tokenDomainPortDefault = true;
};

}  // namespace vn::backend
