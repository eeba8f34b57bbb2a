#include "pc_login_page.h"

#include <QtWidgets/QVBoxLayout>

#include "inapp_web_login.h"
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
