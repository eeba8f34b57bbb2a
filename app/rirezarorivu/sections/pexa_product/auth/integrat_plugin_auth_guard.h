#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "integrat_login_result.h"
#include "personal_credit_control_status.h"
#include "plugin_execute_result.h"
#include "system_type.h"

class VNHost;

using AuthParams = QMap<QString, QString>;

// What the sign-in dialog is opened with; its three callbacks run the attempts.
struct IntegratLoginDialogRequest {
  std::shared_ptr<VNHost> host;
  PersonalCreditControlStatus status = PersonalCreditControlStatus::personalCreditControlNone;
  QString errorText;
  HostLoginType loginType = HostLoginType::visitPwd;
  std::function<QCoro::Task<PluginExecuteResult>(IntegratLoginResult)> onRequest;
  std::function<void()> onCancel;
  std::function<QCoro::Task<>(IntegratLoginResult)> onSaveAuth;
};

// The calls the guard makes outside itself; the defaults are the real owners.
struct IntegratPluginAuthGuardServices {
  std::function<std::shared_ptr<VNHost>(const QString& remoteId)> findHost;
  std::function<QCoro::Task<qint64>(std::shared_ptr<const VNHost>)> getVisitType;
  std::function<QCoro::Task<bool>(std::shared_ptr<const VNHost>)> canAutoLogin;
  std::function<bool(const VNHost&, HostLoginType)> isSupportLoginType;
  // The saved secrets of a host: "sysName", "sysPassword", "visitPwd", "creditPwd".
  std::function<QCoro::Task<QString>(QString what, QString remoteId)> savedSecret;
  std::function<void(const QString& remoteId)> clearLoginInfo;
  std::function<void(const QString& remoteId, const QString& name, const QString& pwd)> setNameAndPwd;
  std::function<void(const QString& remoteId, const QString& pwd)> setVisitPwd;
  std::function<void(const QString& remoteId, qint64 visitType)> setVisitType;
  std::function<QCoro::Task<QString>()> clientId;
  std::function<QCoro::Task<QString>()> clientSecret;
  // The core's text encryption in controlled mode with the installation's factor.
  std::function<QString(const QString& text)> encryptPassword;
  // Null when the dialog was closed without a result.
  std::function<QCoro::Task<std::optional<PluginExecuteResult>>(IntegratLoginDialogRequest)> showDialog;
  std::function<QCoro::Task<PluginExecuteResult>(QString method, QString param, std::optional<QString> remoteId,
                                                 std::optional<AuthParams> authParams,
                                                 std::optional<QString> cancelTag)>
      execute;
  std::function<qint64()> nowMicros;
};

// The single entry of the product screens' plug-in calls. A guarded call on another host first
// uses the credentials saved for it and asks for them in the sign-in dialog when there are none
// or the host rejects them; every other call goes straight to the executor.
class IntegratPluginAuthGuard final {
 public:
  IntegratPluginAuthGuard() = delete;

  // Never fails.
  static QCoro::Task<PluginExecuteResult> executeWithAuth(QString method, QString param,
                                                          std::optional<QString> remoteId);
  static bool isGuarded(const QString& method);
  // Rejected for lack of access: one of the seven authorisation codes.
  static bool isAuthDisplayError(const PluginExecuteResult& result);
  static std::optional<qint64> authErrorCode(const PluginExecuteResult& result);
  static QString errorText(HostLoginType type);

  static void setServices(IntegratPluginAuthGuardServices services);
  static IntegratPluginAuthGuardServices& services();

  static QCoro::Task<std::optional<AuthParams>> _buildStoredAuthParams(std::shared_ptr<VNHost> host, qint64 savedKind);
  static QCoro::Task<AuthParams> _buildManualAuthParams(IntegratLoginResult result, QString remoteId);
  static QCoro::Task<PersonalCreditControlStatus> _initialControlStatus(std::shared_ptr<VNHost> host);
  static HostLoginType _initialLoginType(std::shared_ptr<VNHost> host, qint64 savedKind);
  static QCoro::Task<> _saveAuthInfo(std::shared_ptr<VNHost> host, IntegratLoginResult result);

  static constexpr qint64 kClearLoginCode = 0x801E001;
};
