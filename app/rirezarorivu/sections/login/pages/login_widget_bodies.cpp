// The sign-in window's two bodies: the web sign-in page and the phone maker's panel (its quick
// sign-in view, the automatic sign-in row, the method switcher and the agreement row).

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "huawei_login_widget.h"
#include "i_read_user_agreement_widget.h"
#include "inapp_web_login.h"
#include "l10n.h"
#include "login_type_widget.h"
#include "login_widget.h"
#include "pexa_router.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Used both between the rows and between the quick sign-in view and the first row.
constexpr int kRowGap = 16;

}  // namespace

// Takes a snapshot of the window's state; applyBody builds a new one on each run, so a changed
// member reaches the page only through applyBody. For the phone maker's kind the code is empty.
// The callbacks hold a QPointer and do nothing once the window is gone.
InappWebLogin::Params LoginWidget::webParams() {
  const QPointer<LoginWidget> self(this);
  return {.mode = _options.isAddAccount ? LoginMode::attach : LoginMode::login,
          .loginType = codeOf(_loginType),
          .url = _pageUrl,
          .onHuaweiLogin =
              [self](bool agree, bool autoLogin) {
                if (!self.isNull()) self->_onHuaweiLogin(agree, autoLogin);
              },
          .onPageLoaded =
              [self](std::shared_ptr<WebViewController> controller) {
                if (!self.isNull()) self->_onPageLoaded(controller);
              }};
}

QString LoginWidget::webPageUrl() const {
  // The cast also yields null when no page has been built, which gives the empty address.
  const auto* page = qobject_cast<const InappWebLogin*>(_webPage);
  return page ? page->currentUrl() : QString();
}

void LoginWidget::buildBodies() {
  _webPage = new InappWebLogin(webParams(), _pageBox);
  _huaweiPanel = new QWidget(_pageBox);
  _huaweiPanel->setObjectName(u"huaweiLoginPanel"_s);
  const QPointer<LoginWidget> self(this);
  auto* huawei = new HuaweiLoginWidget({.autoLogin = _autoLogin,
                                        .checkAgree = [self]() -> QCoro::Task<bool> {
                                          // A window that is gone counts as not agreed.
                                          if (self.isNull()) co_return false;
                                          co_return co_await self->_checkAgree();
                                        },
                                        .isAddAccount = _options.isAddAccount,
                                        .isSelected = false,
                                        .onNotSignedIn =
                                            [self] {
                                              // Only the first report moves the window to mobile.
                                              // Later ones are ignored, so they can't undo a pick
                                              // of the quick sign-in made afterwards. It calls
                                              // setLoginType and not _switchType, so no event is
                                              // published and no address is loaded here.
                                              if (self.isNull() || self->_kindSettled) return;
                                              self->_kindSettled = true;
                                              self->setLoginType(LoginType::mobile);
                                            }},
                                       _huaweiPanel);
  connect(huawei, &HuaweiLoginWidget::closeLoginPage, this, [this](bool result) {
    // A window that is already hidden is not popped, so a late result can't close it a second
    // time.
    if (isVisible()) PexaRouter::pop(this, false, result);
  });
  _huaweiWidget = huawei;

  auto* rows = new QWidget(_huaweiPanel);
  rows->setObjectName(u"huaweiLoginRows"_s);
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kRowGap);
  // The click flips the window's flag, and applyBody then writes the value back into the box. The
  // agreement box below works the same way.
  _autoLoginBox = new PexaCheckbox(
      {.value = _autoLogin, .onChanged = [this] { setAutoLoginFlag(!_autoLogin); }, .text = l10n().autoLogin()});
  column->addWidget(_autoLoginBox, 0, Qt::AlignHCenter);
  _switcher = new LoginTypeWidget({.type = _loginType,
                                   .onChanged = [this](LoginType type) { _switchType(type); },
                                   .gate = [self](LoginType type) -> QCoro::Task<bool> {
                                     if (self.isNull()) co_return false;
                                     co_return co_await self->gate(type);
                                   }});
  column->addWidget(_switcher);
  _agreeBox = new PexaCheckbox({.value = _agree,
                                .onChanged = [this] { setAgree(!_agree); },
                                .label = new IReadUserAgreementWidget({.type = ReadText::normal})});
  column->addWidget(_agreeBox);
  // The panel has no layout, so the rows are placed by hand below the quick sign-in view: 70 + 420
  // + 16 puts them at y = 506. The width of 380 holds until applyBody sets the panel's real one.
  rows->setGeometry(0, kPanelTop + kPanelMaxHeight + kRowGap, 380, rows->sizeHint().height());
}

// Brings both bodies in line with the kind, the flags and the address. It can be run again at any
// time after buildBodies, which must have created the panel, the switcher and both boxes, since
// these are used without a null test.
void LoginWidget::applyBody() {
  const bool huawei = _loginType == LoginType::huawei;
  if (auto* page = qobject_cast<InappWebLogin*>(_webPage)) {
    page->setParams(webParams());
    _webPage->setVisible(!huawei);
    // The web page takes no focus while the panel is in front.
    _webPage->setFocusPolicy(huawei ? Qt::NoFocus : Qt::StrongFocus);
  }
  _huaweiPanel->setVisible(huawei);
  // The static cast holds because buildBodies stores nothing but a HuaweiLoginWidget in this
  // member.
  auto* view = static_cast<HuaweiLoginWidget*>(_huaweiWidget);
  view->setSelected(huawei);
  view->setAutoLogin(_autoLogin);
  _switcher->setType(_loginType);
  // Starts from the box's current options so that its text and callback survive; only the value
  // changes.
  PexaCheckbox::Options autoOptions = _autoLoginBox->options();
  autoOptions.value = _autoLogin;
  _autoLoginBox->setOptions(autoOptions);
  PexaCheckbox::Options agreeOptions = _agreeBox->options();
  agreeOptions.value = _agree;
  const ReadText wanted = huawei ? ReadText::thirdParty : ReadText::normal;
  auto* label = qobject_cast<IReadUserAgreementWidget*>(agreeOptions.label);
  // The label is rebuilt only when the kind of text changes. Going from mobile to password keeps
  // it, while going from mobile to the phone maker's kind swaps the normal text for the
  // third-party one.
  if (label == nullptr || label->options().type != wanted) {
    agreeOptions.label = new IReadUserAgreementWidget({.type = wanted, .loginType = _loginType});
  }
  _agreeBox->setOptions(agreeOptions);
  if (QWidget* rows = _huaweiPanel->findChild<QWidget*>(u"huaweiLoginRows"_s)) {
    // Before the panel has a size its width may be 0, so 380 stands in.
    const int width = _huaweiPanel->width() > 0 ? _huaweiPanel->width() : 380;
    // heightForWidth is -1 when the contents don't depend on the width; the size hint then gives
    // the height.
    rows->setGeometry(0, kPanelTop + kPanelMaxHeight + kRowGap, width, rows->heightForWidth(width) > 0
                                                                             ? rows->heightForWidth(width)
                                                                             : rows->sizeHint().height());
  }
}

void LoginWidget::applyBusy() {
  const bool busy = isBusy();
  _cover->setVisible(busy);
  // The cover must lie above its siblings, the scrolled page and the contact link, to hide them.
  if (busy) _cover->raise();
}
