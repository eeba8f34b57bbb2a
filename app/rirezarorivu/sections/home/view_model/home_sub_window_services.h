#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plugin_type.h"
#include "ubw_badge_models.h"

class VNHost;

// What the controlled side's relay reaches beyond the window layer: the service link and its
// configuration, the account, the core, the shell helper, the host list, session windows and the
// subsystems that have not landed (the extended-screen model, the hand-over handler). The
// defaults reach the landed managers; tests install a recorder.
class HomeSubWindowServices {
 public:
  virtual ~HomeSubWindowServices() = default;

  // The service link.
  virtual bool rpcConnected();
  virtual std::optional<QString> serviceProperty(int id, const QString& name);
  virtual QString getConfig(const QString& section, const QString& key);
  // The index of the main service client.
  virtual int clientIdx();
  virtual void notifyControlStatus(bool hasControl);
  virtual void setRiskInfo(const QString& clientId, const QString& session, const QString& riskJson);
  virtual void saveVoiceParam(int index, int value);
  virtual void updateControlPermission(int index, int value);
  virtual void saveControlPermission(int index, int flags);
  // The service's cloud-disk request [header, index text, request text], answered by the
  // cloud-disk manager; a failure is printed after "启动失败: ".
  virtual QCoro::Task<> openClientCloudDisk(QVariantList items);
  virtual void clearCloudDiskProcesses();

  // The account and the settings.
  virtual QString accountClientId();
  virtual bool isLoginSuccess();
  virtual QString vcodeRefreshRule();
  virtual bool controlMessageOn();
  // The client feature switch "wx_guide_after_days_login".
  virtual qint64 guideAfterDaysLogin();
  virtual void showRegisterGuide();
  virtual bool singlePointIsOpen();
  virtual bool isZh();
  virtual void publishTeamChange();
  virtual void markTopBarUnread();
  virtual QString twoWayAudioRequestText();

  // The back end.
  virtual QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString clientId);

  // The core.
  virtual QString decrypt(const QString& text, const QString& factor);
  virtual void initEncryKey(const QString& mac, const QString& disk, const QString& cpuid);
  virtual QString get2faCode(const QString& seed, qint32 ttl, qint64 lastTime, qint64 nowTime);
  virtual QString getResolutions();
  // This device's verification code as the home page shows it.
  virtual void updateViCode(const QString& code);
  // The text the service link library keeps at `address` (NUL-terminated UTF-8).
  virtual QString textAtAddress(quint64 address);

  // The shell helper and programs.
  virtual QCoro::Task<bool> restoreMinWindows();
  virtual QCoro::Task<bool> shellExecuteProcess(QString path, QString args);
  virtual QCoro::Task<bool> hideCurrentShowWindows();
  // The running program's path (resolved).
  virtual QString applicationFilePath();
  virtual QString programBaseName();
  // Starts `program` with `arguments` as separate arguments, no shell; not waited for.
  virtual void startDetached(const QString& program, const QStringList& arguments);

  // Hosts and session windows.
  virtual std::shared_ptr<VNHost> fastcodeHost(const QString& fastcode);
  virtual QCoro::Task<bool> isConnectPlugin(QString remoteId);
  virtual QCoro::Task<> disconnectAndClosePluginConnect(QString remoteId, PluginType type);
  virtual QCoro::Task<> disconnectWithPluginType();
  virtual QCoro::Task<> openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type,
                                              QString visitCode, QString projectionName);
  virtual void setTrayConnectStart(bool desktopSeen, int count);

  // The hand-over of control and the extended screen, until their subsystems land.
  virtual QString peerFastCode(const QCborMap& entry);
  virtual bool isChangeControl(const QCborMap& entry);
  virtual bool isSupportChangeControl(const QCborMap& entry);
  virtual void setExtendScreenShowPlugin(qint64 index, int messageId);
  using WindowCloser = std::function<QCoro::Task<>(QStringList prefixes, qint64 index)>;
  virtual void handleRspChangeControl(const QVariantList& items, WindowCloser closer);

  static HomeSubWindowServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HomeSubWindowServices> services);
};
