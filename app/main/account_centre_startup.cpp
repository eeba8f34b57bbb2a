#include "account_centre_startup.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "about_vornic.h"
#include "account_centre_hooks.h"
#include "build_land_space_services.h"
#include "bool_value_notifier.h"
#include "contact_us.h"
#include "customer_ticket_helper.h"
#include "hardware_mall_page.h"
#include "index_page_services.h"
#include "info_view_model.h"
#include "info_widget.h"
#include "payment_method_dialog.h"
#include "problem_feedback_page.h"
#include "provider_scope.h"
#include "router_register.h"
#include "token_refresh_utils.h"
#include "vn_doze_mgr.h"
#include "task_center_page.h"
#include "vornshop_page.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The helpdesk manager behind the feedback pages' token helper.
class DozeFeedbackSource final : public IDozeFeedbackAuthSource {
 public:
  QCoro::Task<std::optional<QString>> getFeedbackAuth(QString accountName) override {
    return VNDozeMgr::share().getFeedbackAuth(std::move(accountName));
  }
};

}  // namespace

void installAccountCentreServices() {
  BuildLandSpaceServices& frame = BuildLandSpaceServices::hooks();
  frame.accountPanel = [](bool, std::function<void()>, QWidget* parent) -> QWidget* {
    return new InfoWidget(BuildLandSpaceServices::aboutPopup().value(), false, parent);
  };
  // The frame's refresh when the panel opens, in this order; each count follows when it lands.
  IndexPageServices::hooks().loadAccountInfo = []() -> QCoro::Task<> {
    InfoViewModel* model = ProviderScope::maybeRead<InfoViewModel>();
    if (model == nullptr) co_return;
    const QPointer<InfoViewModel> alive(model);
    co_await model->loadServiceInfo();
    if (!alive) co_return;
    co_await model->getCouponQuantityData();
    if (!alive) co_return;
    co_await model->getOrderQuantityData();
    if (!alive) co_return;
    co_await model->checkWxHasBindByApptype();
  };
  RouterRegister::setComponent(u"/about"_s, [](QWidget* parent, const QVariant&) -> QWidget* {
    return new AboutVornic({}, parent);
  });
  RouterRegister::setComponent(u"/contactUs"_s, [](QWidget* parent, const QVariant&) -> QWidget* {
    return new ContactUs({}, parent);
  });
  RouterRegister::setComponent(u"/hardwareMall"_s, [](QWidget* parent, const QVariant&) -> QWidget* {
    return new HardwareMallPage(parent);
  });
  RouterRegister::setComponent(u"/vornshop"_s, [](QWidget* parent, const QVariant&) -> QWidget* {
    return new VornShopPage(parent);
  });
  RouterRegister::setComponent(u"/taskCenter"_s, [](QWidget* parent, const QVariant&) -> QWidget* {
    return new TaskCenterPage(parent);
  });
  RouterRegister::setComponent(u"/problemFeedback"_s, [](QWidget* parent, const QVariant&) -> QWidget* {
    return new ProblemFeedbackPage(true, parent);
  });
  AccountCentreHooks::instance().openCustomerTicket = [](QWidget* context,
                                                         std::shared_ptr<WebViewController> controller) {
    QCoro::Task<> opening = CustomerTicketHelper::open(context, std::move(controller));
    Q_UNUSED(opening);
  };
  AccountCentreHooks::instance().openVornshopInAppPage = [](QWidget* context, const QString& url, bool header) {
    VornshopInAppPage::open(context, url, header);
  };
  // The web pages' "pay" asks the payment method sheet.
  PaymentMethodDialog::install();
  static DozeFeedbackSource source;
  TokenRefreshUtils::setDozeFeedbackSource(&source);
}
