#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "fastcode_record.h"

class HomeViewModel;
class VNHost;

// What the fast-code history reaches beyond its store: the service link, the signed-in account,
// the partner-ID hosts of the host manager, the main window's host store and the local code
// list. The defaults reach the landed managers; tests install a recorder.
class HomeFcHistoryServices {
 public:
  virtual ~HomeFcHistoryServices() = default;

  virtual bool rpcConnected();
  // "" when nobody is signed in.
  virtual QString accountName();
  // The description of the partner-ID host under `key` ("k" + partner ID): its information's
  // description, else the memo of its partner-ID record; "" when there is no such host.
  virtual QString fastcodeHostRemark(const QString& key);
  // The host store's code of "k" + `fastcode` (PluginStoreManager.setVisitCode).
  virtual void setVisitCode(const QString& fastcode, const QString& code);
  // LocalMgr.updateCheckCode.
  virtual QCoro::Task<> updateCheckCode(const QString& fastcode, const QString& code);

  static HomeFcHistoryServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HomeFcHistoryServices> services);
};

// The fast-code history on the home view model: the shown entries of the signed-in account,
// loaded once per sign-in, recorded after each remote control by partner ID, their remarks kept
// in step with the account's partner-ID devices.
namespace ExtensionHomeFcHistoryViewModel {

// Reads the history with codes, marks it loaded and keeps the shown entries; notifies.
QCoro::Task<> getFcHistoryList(HomeViewModel& vm);
// Starts `getFcHistoryList` when not loaded and the service link is up.
void loadHistoryByLogin(HomeViewModel& vm);
// Writes the entry by `type`; a successful write reloads the shown list and notifies.
QCoro::Task<> setFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry, HistoryRecordType type);
// The remark of `host`'s stored entry, from the host manager; never creates an entry.
QCoro::Task<> setFastcodeHistroyRemark(HomeViewModel& vm, std::shared_ptr<VNHost> host);
// Puts the partners' current remarks into `list` (the caller notifies). When one changed, the
// stored history takes the changed remarks, partner by partner (hidden entries stay), and the
// shown list is read again after that write.
void refreshHistoryRemark(HomeViewModel& vm, QList<HistoryRecordInfo>& list);
// Remembers the code typed when a partner ID was added to the device list: for the account and
// in the host store. Blanks and a leading "k" of the ID go, the code is trimmed; either empty
// does nothing.
void setVerifyCode(const QString& fastcode, const QString& code);
// Hides the entry, forgets the account's and the host store's code of the partner.
QCoro::Task<> removeFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry);
// A remote control by partner ID that a session window reported; true when the history took it.
QCoro::Task<bool> setFastcodeCtrl(HomeViewModel& vm, QString fastcode, qint64 pluginType,
                                  std::optional<QString> code);
// The entry the user connects from: fills the partner ID and code; notifies.
void onTapHistoryRecord(HomeViewModel& vm, std::optional<HistoryRecordInfo> entry);

}  // namespace ExtensionHomeFcHistoryViewModel
