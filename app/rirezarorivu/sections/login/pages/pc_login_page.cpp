#include "pc_login_page.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include "inapp_web_login.h"
#include "navigator_notifier.h"
#include "pexa_router_delegate.h"
#include "shell_events.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

PcLoginPage::PcLoginPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _placeholder = new QWidget;
  layout->addWidget(_placeholder);
  const QPointer<PcLoginPage> self(this);
  _subscription = VNEventBus::registerSubscription<LoginRequestEvent>(u"pc-login-page"_s, [self](const LoginRequestEvent&) {
    if (!self.isNull()) self->showLogin();
  });
  // A request that made the navigator open this page can be over before the page exists (at a
  // first start the destination is built only once the frame shows): a page made as the shown
  // sign-in destination shows the sign-in at once rather than stay blank waiting for another.
  QTimer::singleShot(0, this, [self] {
    if (self.isNull() || self->_webLogin) return;
    const PexaRouterDelegate* delegate = NavigatorNotifier::childDelegate();
    if (delegate != nullptr && delegate->isCurrentPage(u"/webLogin"_s)) self->showLogin();
  });
}

PcLoginPage::~PcLoginPage() {
  if (_subscription) _subscription->cancel();
}

void PcLoginPage::showLogin() {
  // The first request closes the page's stream: later ones find it closed.
  if (_webLogin) return;
  if (_subscription) _subscription->cancel();
  _webLogin = new InappWebLogin(InappWebLogin::Params{.mode = LoginMode::login}, this);
  layout()->replaceWidget(_placeholder, _webLogin);
  _placeholder->hide();
  Q_EMIT switched();
}
