#include "message_owners.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <utility>

#include "pending.h"
#include "vn_logger.h"
#include "vn_wechat_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An engine without the account centre's view model reads the same owner it would.
class DefaultInfoViewModel final : public InfoViewModelBase {
 public:
  bool isBindWechatMp() const override { return VNWechatMgr::share().isBound(); }
};

QPointer<InfoViewModelBase>& installedInfo() {
  static QPointer<InfoViewModelBase> model;
  return model;
}

AdvertisementRequest::Calls& adCalls() {
  static AdvertisementRequest::Calls calls;
  return calls;
}

AppWechatBindPopup::Popup& popup() {
  static AppWechatBindPopup::Popup current;
  return current;
}

}  // namespace

InfoViewModelBase& InfoViewModelBase::current() {
  if (InfoViewModelBase* model = installedInfo().data()) return *model;
  static DefaultInfoViewModel fallback;
  return fallback;
}

void InfoViewModelBase::install(InfoViewModelBase* model) { installedInfo() = model; }

QCoro::Task<std::optional<bool>> AdvertisementRequest::isBlockMarkingCampaign() {
  const auto read = adCalls().isBlockMarkingCampaign;
  if (read) {
    auto reading = read();
    const std::optional<bool> blocked = co_await std::move(reading);
    co_return blocked;
  }
  vn::Pending::reached(u"AdvertisementRequest.isBlockMarkingCampaign"_s);
  VnLogger::info(u"[advertisement_request] [isBlockMarkingCampaign] advertising not available: nothing blocked"_s);
  co_return false;
}

QCoro::Task<> AdvertisementRequest::blockMarkingCampaign(bool blocked) {
  const auto store = adCalls().blockMarkingCampaign;
  if (store) {
    auto storing = store(blocked);
    co_await std::move(storing);
    co_return;
  }
  vn::Pending::reached(u"AdvertisementRequest.blockMarkingCampaign"_s);
  VnLogger::info(u"[advertisement_request] [blockMarkingCampaign] advertising not available; blocked "_s +
                 (blocked ? u"true"_s : u"false"_s));
}

void AdvertisementRequest::install(Calls calls) { adCalls() = std::move(calls); }

QCoro::Task<> AppWechatBindPopup::showBindPopup(QWidget* context) {
  const Popup show = popup();
  if (show) {
    auto showing = show(context);
    co_await std::move(showing);
    co_return;
  }
  vn::Pending::reached(u"AppWechatBindPopup.showBindPopup"_s);
  VnLogger::info(u"[message_owners] [showBindPopup] the binding popup is not available"_s);
}

void AppWechatBindPopup::install(Popup popup_) { popup() = std::move(popup_); }
