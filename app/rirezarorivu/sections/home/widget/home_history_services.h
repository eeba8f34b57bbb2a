#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "fastcode_record.h"
#include "fs_model.h"
#include "plugin_type.h"
#include "request_status.h"

class HomeViewModel;
class QWidget;
class VNHost;

// The pre-fill of the add-device page's partner-ID tab.
struct FastcodeTab {
  QString fastcode;
  QString code;
  QString remark;
  bool goToList = false;
};

// The add-device pages' handler of a partner ID: adds it to the account's device list and shows
// its own messages. The program installs the add-device pages' handler at start; this base,
// left for tests of the home page, fails every add (logged).
class AddFastcodeHandler {
 public:
  virtual ~AddFastcodeHandler() = default;
  virtual QCoro::Task<RequestStatus> handleAddFastCode(QWidget* context, FsModel model);
  // One more finished connection by `fastCode` in the local list; not awaited.
  static void handleDisconnect(const QString& fastCode);
  static AddFastcodeHandler& instance();
  // nullptr puts the default back.
  static void install(std::shared_ptr<AddFastcodeHandler> handler);
};

// What the history panels reach outside the home page: the cached partner-ID hosts, their
// removal, the add-device page, the history store, the advertising switch and analytics. The
// defaults are the program's own; tests install a recorder.
class HomeHistoryServices {
 public:
  virtual ~HomeHistoryServices() = default;

  // VNHostMgr.fastcodeGroupGetHost under "k" + partner ID.
  virtual std::shared_ptr<VNHost> fastcodeGroupGetHost(const QString& key);
  // HostMgrInterface.fastcodeHosts.
  virtual QList<std::shared_ptr<VNHost>> fastcodeHosts();
  // ExtensionAmendOnVNHostMgr.removeFastCode: true once the server deleted it.
  virtual QCoro::Task<bool> removeFastCode(QString fastcode, QString remoteId);
  // DeviceItemUtils.deleteHost: asks, then deletes; `onSuccess` after a removal.
  virtual void deleteHost(QWidget* context, std::shared_ptr<VNHost> host, std::function<void()> onSuccess);
  // Pushes "/addDevice" with the page's arguments.
  virtual void pushAddDevicePage(QWidget* context, QVariantMap arguments);
  virtual QCoro::Task<> setFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry, HistoryRecordType type);
  virtual QCoro::Task<> removeFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry);
  // VNRcConfig's advertMessage switch.
  virtual bool advertMessage();
  virtual bool checkPlugin(PluginType type);
  virtual qint64 nowMs();
  virtual void track(const QString& action, const QString& value);
  virtual void info(const QString& line);

  static HomeHistoryServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HomeHistoryServices> services);
};

// The partner-ID host key of a partner ID: "k" + the ID, unless it starts with "k" already.
QString fastcodeHostKey(const QString& fastcode);
