#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "extension_express_on_vn_host.h"
#include "plugin_type.h"

class VNHost;

// The inputs of a power login (restart or shutdown).
struct PowerLoginInputs {
  QString account;
  std::optional<QString> captchaVerifyParam;
  std::optional<QString> creditParams;
  bool isCreditPwd = false;
  QString localFastcode;
  QString macAddr;
  QString action;
  std::optional<QString> sceneId;
  QString sid;
  QString sysName;
  QString sysPwd;
  QString userid;
};

// What the feature manager uses of the engine around it: the main window's messages, this
// device's identity, preferences, the connect handshakes, session bookkeeping and the session
// window's tabs. One object per engine; tests install their own, the defaults reach the real
// owners.
class VnPluginMgrServices {
 public:
  virtual ~VnPluginMgrServices() = default;

  static VnPluginMgrServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<VnPluginMgrServices> services);

  virtual QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap payload);

  // The USB-over-IP helper process.
  virtual bool isHelperMode();
  // A value of the helper's start-up login information ("local_fastcode", "owner_id",
  // "local_client_id"); empty when absent.
  virtual QString helperLoginValue(const QString& key);
  // A value of section base of the installation's configuration file; none when absent.
  virtual QCoro::Task<std::optional<QString>> installConfigValue(QString key);

  // This engine's sub-window record: the window id text and the split-screen numbers.
  virtual std::optional<QString> windowIdText();
  virtual std::optional<qint64> splitDataFirst();
  virtual std::optional<qint64> splitDataSecond();

  // This device's partner ID as this engine knows it.
  virtual QString localFastcode();
  // A fresh one-time hand-over code from the main window; empty on failure.
  virtual QCoro::Task<QString> refreshChangeControlCode(QString fastcode);
  // The signed-in account's name and user id; empty when nobody is signed in.
  virtual QString signedInAccountName();
  virtual QString signedInUserId();
  // "<version>.<build number>".
  virtual QString appVersion();

  virtual QCoro::Task<QVariant> preference(QString key, QVariant defaultValue);
  virtual QCoro::Task<bool> setPreference(QString key, QVariant value);

  virtual QCoro::Task<std::optional<ExpressError>> expressLogin(std::shared_ptr<VNHost> host,
                                                                ExpressLoginInputs inputs);
  virtual QCoro::Task<std::optional<ExpressError>> sessionLogin(std::shared_ptr<VNHost> host,
                                                                ExpressSessionLoginInputs inputs);
  // The channel switch's session refresh; the host keeps its old addresses when the answer has none.
  virtual QCoro::Task<std::optional<ExpressError>> refreshSession(std::shared_ptr<VNHost> host,
                                                                  ExpressSessionLoginInputs inputs, bool isForward);
  virtual QCoro::Task<std::optional<ExpressError>> powerLogin(std::shared_ptr<VNHost> host,
                                                              PowerLoginInputs inputs);
  virtual void cancelRequest(const VNHost& host);

  // The start and end time of the last session of a host and feature.
  virtual void saveStartRemoteTime(const QString& remoteId, qint64 timeMs, PluginType type);
  virtual void saveFinishRemoteTime(const QString& remoteId, qint64 timeMs, PluginType type);

  // The session window's tabs: mark one as closing, and whether none is left.
  virtual void markTabClosing();
  virtual bool withOutTab();

 protected:
  VnPluginMgrServices() = default;
  friend std::shared_ptr<VnPluginMgrServices> makeDefaultPluginMgrServices();
};
