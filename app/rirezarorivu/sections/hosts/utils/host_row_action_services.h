#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class HostManagerVm;
class QWidget;
class VNHost;

// What the host row actions, their menus and the grant and flash-transfer mixins reach outside
// the host list: analytics, the host cache's removals, the saved credentials, the service's
// binding, the networking plug-ins' view models, group management and the flash-transfer window.
// The defaults reach what the app has; pieces that other areas own (group management, the
// networking plug-ins, the add-device page, the history list) are no-ops until those areas
// install a replacement. Tests install a recorder.
class HostRowActionServices {
 public:
  virtual ~HostRowActionServices() = default;

  virtual void track(const QString& page, const QString& action, const QString& value = {});

  // The remote-control configuration's bindDevicelist flag, and whether it may change now.
  virtual bool bindDevicelist();
  // This PC's remote id in the account, none while unbound.
  virtual std::optional<QString> localRemoteId();
  // Calls `changed` whenever the remote-control configuration changes; dropping the handle stops.
  virtual std::shared_ptr<void> onRcConfigChanged(std::function<void()> changed);

  // Group management of the device list.
  virtual bool isSupportGroupManage();
  virtual void moveHostToGroup(QWidget* context, std::shared_ptr<VNHost> host, bool openToLeft, QWidget* anchor);
  virtual void closeGroupPopMenu();

  // The host cache.
  virtual bool isInFastcodeList(const QString& remoteId);
  virtual std::shared_ptr<VNHost> selfHost();
  virtual QCoro::Task<bool> removeHost(QString remoteId);
  virtual QCoro::Task<bool> removeFastCode(QString fastcode, QString key);
  virtual QCoro::Task<bool> removeHistoryDevice(QString key, QString type);

  // Saved credentials of a partner ID.
  virtual QCoro::Task<> clearLoginInfo(QString fastcode);
  virtual void setVisitCode(QString fastcode, QString visitCode);
  // Opens or closes the host list's side panel.
  virtual void hostDetailExpand(bool expand);

  // Binding of this PC: an error code or the success flag.
  virtual QCoro::Task<std::variant<int, bool>> updateBindDeviceList(bool bind, bool clearPasswordData);
  // Deletes "needAutoBind_<user id>" when false; throws on failure.
  virtual QCoro::Task<> setNeedAutoBindDeviceSP(bool on);
  virtual void qflUpdateState(QString remoteId, bool on, QString text);
  virtual void fncSetEnabled(QString remoteId, bool on);
  // The view model of the context's providers; none when there is none.
  virtual HostManagerVm* hostManagerVm(QWidget* context);

  // The add-device page on its partner-ID tab, filled with `fastcode`.
  virtual void openAddFastcodePage(QWidget* context, QString fastcode);
  // The home page's history menu: a desktop shortcut that starts a partner-ID session of the
  // feature, named after the remark or else the partner ID as shown; hiding a record.
  virtual void createDesktopShortcut(QString fastcode, QString remark, int pluginType);
  virtual void removeFastcodeHistroy(QString fastcode);

  // The account's flash-transfer host and the flash-transfer window.
  virtual std::optional<QString> fileFlashTransferRemoteId();
  // Whether `host` is the account's flash-transfer host now.
  bool isFileFlashTransferHost(const VNHost& host);
  virtual QCoro::Task<> setFileFlashTransferRemoteId(std::optional<QString> remoteId);
  virtual QCoro::Task<> syncFileFlashTransferHost(std::shared_ptr<VNHost> host);

  static HostRowActionServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HostRowActionServices> services);
};
