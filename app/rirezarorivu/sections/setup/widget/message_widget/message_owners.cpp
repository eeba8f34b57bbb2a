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
