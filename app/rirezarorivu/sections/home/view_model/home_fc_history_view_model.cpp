#include "home_fc_history_view_model.h"

#include <QtCore/QPointer>

#include "fast_code_utils.h"
#include "home_fc_control_view_model.h"
#include "home_services.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "local_mgr.h"
#include "plugin_store_manager.h"
#include "plugin_type_utils.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<HomeFcHistoryServices>& installedHistoryServices() {
  static std::shared_ptr<HomeFcHistoryServices> services;
  return services;
}

HomeFcHistoryServices& historyServices() { return HomeFcHistoryServices::instance(); }

QList<HistoryRecordInfo> shownOnly(QList<HistoryRecordInfo> list) {
  list.removeIf([](const HistoryRecordInfo& record) { return !record.bShow; });
  return list;
}

}  // namespace

bool HomeFcHistoryServices::rpcConnected() { return VNRpcclientMgr::share().isConnect(); }
QString HomeFcHistoryServices::accountName() { return HomeServices::instance().accountName().value_or(QString()); }
QString HomeFcHistoryServices::fastcodeHostRemark(const QString& key) {
  const auto host = VNHostMgr::share().fastcodeGroupGetHost(key);
  return host ? host->description() : QString();
}
void HomeFcHistoryServices::setVisitCode(const QString& fastcode, const QString& code) {
  PluginStoreManager::setVisitCode(fastcode, code);
}
QCoro::Task<> HomeFcHistoryServices::updateCheckCode(const QString& fastcode, const QString& code) {
  QCoro::Task<> updating = LocalMgr::share().updateCheckCode(fastcode, code);
  co_await std::move(updating);
}

HomeFcHistoryServices& HomeFcHistoryServices::instance() {
  static HomeFcHistoryServices defaults;
  const auto& services = installedHistoryServices();
  return services ? *services : defaults;
}
void HomeFcHistoryServices::install(std::shared_ptr<HomeFcHistoryServices> services) {
  installedHistoryServices() = std::move(services);
}

namespace ExtensionHomeFcHistoryViewModel {

QCoro::Task<> getFcHistoryList(HomeViewModel& vm) {
  QPointer<HomeViewModel> guard(&vm);
  QList<HistoryRecordInfo> list = co_await FastcodeRecord::getHistoryRecordList(false, true);
  if (!guard) co_return;
  vm.fcHistoryLoaded = true;
  vm.fcHistoryList = shownOnly(std::move(list));
  vm.notifyListeners();
}

void loadHistoryByLogin(HomeViewModel& vm) {
  if (vm.fcHistoryLoaded || !historyServices().rpcConnected()) return;
  vn::home::runDetached(getFcHistoryList(vm), u"[home_fc_history_view_model] [loadHistoryByLogin] "_s);
}

QCoro::Task<> setFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry, HistoryRecordType type) {
  QPointer<HomeViewModel> guard(&vm);
  const bool written = co_await FastcodeRecord::setHistoryRecord(std::move(entry), type);
  if (!written || !guard) co_return;
  QList<HistoryRecordInfo> list = co_await FastcodeRecord::getHistoryRecordList(true, true);
  if (!guard) co_return;
  vm.fcHistoryList = std::move(list);
  vm.notifyListeners();
}

QCoro::Task<> setFastcodeHistroyRemark(HomeViewModel& vm, std::shared_ptr<VNHost> host) {
  if (!host) co_return;
  QPointer<HomeViewModel> guard(&vm);
  const QString remark = historyServices().fastcodeHostRemark(host->remoteId());
  const QList<HistoryRecordInfo> stored = co_await FastcodeRecord::getHistoryRecordList(false, false);
  if (!guard) co_return;
  const QString fastcode = host->fastcode();
  for (const HistoryRecordInfo& record : stored) {
    if (record.sFastCode != fastcode) continue;
    HistoryRecordInfo changed = record;
    changed.sRemark = remark;
    co_await setFastcodeHistroy(vm, std::move(changed), HistoryRecordType::listSet);
    co_return;
  }
}

void refreshHistoryRemark(HomeViewModel& vm, QList<HistoryRecordInfo>& list) {
  if (list.isEmpty()) return;
  QHash<QString, QString> changed;
  for (HistoryRecordInfo& record : list) {
    const QString& code = record.sFastCode;
    const QString key = code.isEmpty() || code.startsWith(u'k') || code.startsWith(u'K') ? code : u"k"_s + code;
    const QString remark = historyServices().fastcodeHostRemark(key);
    if (remark == record.sRemark) continue;
    record.sRemark = remark;
    changed.insert(code, remark);
  }
  if (changed.isEmpty()) return;
  QPointer<HomeViewModel> guard(&vm);
  vn::home::runDetached(
      [](QPointer<HomeViewModel> target, QHash<QString, QString> remarks) -> QCoro::Task<> {
        const bool written = co_await FastcodeRecord::setHistoryRemarks(std::move(remarks));
        if (!written || !target) co_return;
        QList<HistoryRecordInfo> shown = co_await FastcodeRecord::getHistoryRecordList(true, true);
        if (!target) co_return;
        target->fcHistoryList = std::move(shown);
        target->notifyListeners();
      }(guard, std::move(changed)),
      u"[home_fc_history_view_model] [refreshHistoryRemark] "_s);
}

void setVerifyCode(const QString& fastcode, const QString& code) {
  const QString id = FastCodeUtils::getFastCodeRemovePrefix(FastCodeUtils::trimString(fastcode));
  const QString trimmed = code.trimmed();
  if (id.isEmpty() || trimmed.isEmpty()) return;
  vn::home::runDetached(FastcodeRecord::setVerifyCode(historyServices().accountName(), id, trimmed, false),
                        u"[home_fc_history_view_model] [setVerifyCode] "_s);
  historyServices().setVisitCode(id, trimmed);
}

QCoro::Task<> removeFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry) {
  entry.bShow = false;
  const QString fastcode = entry.sFastCode;
  co_await setFastcodeHistroy(vm, std::move(entry), HistoryRecordType::recordSet);
  historyServices().setVisitCode(FastCodeUtils::getFastCodeAddPrefix(fastcode), QString());
}

QCoro::Task<bool> setFastcodeCtrl(HomeViewModel& vm, QString fastcode, qint64 pluginType,
                                  std::optional<QString> code) {
  HistoryRecordInfo entry;
  entry.nPluginType = PluginTypeUtils::getCtrlTypeIndex(static_cast<int>(pluginType));
  entry.sFastCode = fastcode;
  entry.sRemark = historyServices().fastcodeHostRemark(FastCodeUtils::getFastCodeAddPrefix(fastcode));
  entry.bShow = true;
  entry.nControlCount = 1;
  entry.uInsertTimestamp = 0;
  entry.visitCode = code.value_or(QString());
  entry.isStarred = false;
  entry.sortTimestamp = -1;
  QPointer<HomeViewModel> guard(&vm);
  const bool written = co_await FastcodeRecord::setHistoryRecord(entry, HistoryRecordType::remoteControl);
  if (written && guard) {
    QList<HistoryRecordInfo> list = co_await FastcodeRecord::getHistoryRecordList(true, true);
    if (guard) {
      vm.fcHistoryList = std::move(list);
      vm.notifyListeners();
    }
  }
  if (!fastcode.isEmpty() && !entry.visitCode.isEmpty()) co_await historyServices().updateCheckCode(fastcode, entry.visitCode);
  co_return written;
}

void onTapHistoryRecord(HomeViewModel& vm, std::optional<HistoryRecordInfo> entry) {
  vm.tappedHistoryRecord = entry;
  if (!entry) return;
  if (!entry->sFastCode.isEmpty()) ExtensionHomeFcControllViewModel::changeInputFastcodeNotNotify(vm, entry->sFastCode);
  if (!entry->visitCode.isEmpty()) vm.inputViCode = entry->visitCode;
  vm.notifyListeners();
}

}  // namespace ExtensionHomeFcHistoryViewModel
