// HomeCommonStateMixin's history operations, shared by the wide and the narrow home page.
#include <QtCore/QCborMap>
#include <QtCore/QVariantList>

#include "app_localizations.h"
#include "home_common_state_mixin.h"
#include "home_fc_history_view_model.h"
#include "home_history_services.h"
#include "home_view_model.h"
#include "l10n.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HomeHistoryServices& historyServices() { return HomeHistoryServices::instance(); }

// The view model's own entry of the partner, when it still lists it.
HistoryRecordInfo* listedEntry(HomeViewModel* vm, const QString& fastcode) {
  if (vm == nullptr) return nullptr;
  for (HistoryRecordInfo& entry : vm->fcHistoryList) {
    // The pointer leads into the view model's list, so use it at once and never keep it across a
    // suspension or a change of the list.
    if (entry.sFastCode == fastcode) return &entry;
  }
  return nullptr;
}

}  // namespace

QCoro::Task<bool> HomeCommonStateMixin::addToStarred(HistoryRecordInfo entry) {
  // Copied before the suspension, because members can't be read afterwards if the page has gone.
  const std::shared_ptr<bool> alive = _mixinAlive;
  FsModel model;
  // The request takes the ID without spaces, "123 456 789" becoming "123456789"; the entry keeps
  // its spelling for the list lookup below.
  model.fastCode = QString(entry.sFastCode).remove(u' ');
  model.description = entry.sRemark;
  model.checkCode = entry.visitCode;
  model.controlTime = 0;
  model.residueConTime = 3;
  const RequestStatus status = co_await AddFastcodeHandler::instance().handleAddFastCode(_mixinContext.data(), model);
  // The flag is tested before any member is used. An add that succeeds after the page has gone
  // also gives false, so false does not prove a refusal.
  if (!*alive || status != RequestStatus::success) co_return false;
  // `entry` is a copy, so the star is set on the listed record, looked up only now because the
  // list may have changed during the request.
  if (HistoryRecordInfo* own = listedEntry(_mixinVm.data(), entry.sFastCode)) own->isStarred = true;
  co_return true;
}

QCoro::Task<bool> HomeCommonStateMixin::removeFromStarred(HistoryRecordInfo entry) {
  const std::shared_ptr<bool> alive = _mixinAlive;
  const std::shared_ptr<VNHost> host = historyServices().fastcodeGroupGetHost(fastcodeHostKey(entry.sFastCode));
  // The removal needs the host's remote ID, so without a cached host no request is sent.
  if (!host) co_return false;
  const bool removed = co_await historyServices().removeFastCode(host->fastcode(), host->remoteId());
  if (!*alive || !removed) co_return false;
  if (HistoryRecordInfo* own = listedEntry(_mixinVm.data(), entry.sFastCode)) own->isStarred = false;
  co_return true;
}

QCoro::Task<> HomeCommonStateMixin::setSortTimeStamp(HistoryRecordInfo entry, bool pin) {
  if (!_mixinVm) co_return;
  // This changes only the local copy; the new order takes effect through the sortSet call below.
  entry.sortTimestamp = pin ? historyServices().nowMs() : -1;
  co_await historyServices().setFastcodeHistroy(*_mixinVm, std::move(entry), HistoryRecordType::sortSet);
}

void HomeCommonStateMixin::addFastCodeList(const HistoryRecordInfo& entry) {
  const QVariantMap tab{{u"fastcode"_s, entry.sFastCode},
                        {u"code"_s, entry.visitCode},
                        {u"remark"_s, entry.sRemark},
                        {u"goToList"_s, true}};
  QVariantMap arguments{{u"tabIndex"_s, 0},
                        {u"width"_s, 400},
                        {u"height"_s, 412},
                        {u"showTabBar"_s, false},
                        {u"title"_s, getLocalizations(_mixinContext.data()).addFSDevice()},
                        {u"fastcodeTab"_s, tab},
                        {u"addedTypes"_s, QVariantList{u"fsDevice"_s, u"pcDevice"_s, u"mobileDevice"_s, u"aiDevice"_s}},
                        {u"opaque"_s, false}};
  historyServices().pushAddDevicePage(_mixinContext.data(), std::move(arguments));
  // Recorded once the page is requested, so it counts openings and not devices really added.
  historyServices().track(u"首页_识别码连接_左键识别码记录"_s, u"加入设备列表"_s);
}

QCoro::Task<> HomeCommonStateMixin::onConnectByHistory(HistoryRecordInfo entry, PluginType pluginType) {
  // Tested before the single-point check, so an entry without an ID brings up none of its dialogs.
  if (entry.sFastCode.isEmpty()) co_return;
  const std::shared_ptr<bool> alive = _mixinAlive;
  // The entry is captured by value, since the check may run this after the caller's record has
  // changed or gone.
  auto proceed = [this, alive, entry, pluginType] {
    if (!*alive) return;
    // The tap is handled only once the check has passed. If the view model has gone, the window
    // still opens, using the entry's own code.
    if (_mixinVm) ExtensionHomeFcHistoryViewModel::onTapHistoryRecord(*_mixinVm, entry);
    _openPluginConnectPage(entry.sFastCode, pluginType, entry.visitCode);
  };
  co_await HomeConnectServices::instance().singleStatusConnectCheck(_mixinContext.data(), std::move(proceed));
}
