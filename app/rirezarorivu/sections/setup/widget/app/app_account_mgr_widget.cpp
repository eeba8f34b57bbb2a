/*
 * Builds the account management page from the signed-in account and keeps its WeChat row in step
 * with the account detail model. The constructor reads the account and lays out the rows and
 * buttons; the model's changed signal later refreshes the WeChat row alone. A tap on that row runs
 * tapWechat(), which starts a WeChat login or opens the unlink dialog, whose callback leads to
 * unlink() and then refreshAccountDetail(). The page can be closed during a wait, so the
 * coroutines check a QPointer before they touch it again.
 */
#include "app_account_mgr_widget.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

#include "account_bind_wechat_widget.h"
#include "account_detail_view_model.h"
#include "account_helper.h"
#include "app_account_pages.h"
#include "app_localizations.h"
#include "app_setup_page.h"
#include "app_setup_services.h"
#include "authorize_delete_request.h"
#include "button/pexa_button.h"
#include "cell/pexa_cell.h"
#include "exception_text.h"
#include "extension_service_on_vn_account.h"
#include "global.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "native_helper.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCopyGlyph = 59049;
constexpr int kSwitchGlyph = 59119;
constexpr int kDeleteGlyph = 59059;
constexpr int kLogoutGlyph = 58983;

bool linked(const AccountDetailViewModel* details) { return details != nullptr && details->isAuthorizeWechat(); }

// WeChat is the account's only way in: linked, no bound number, the initial password.
bool onlyLogin(const AccountDetailViewModel* details) {
  return linked(details) && details->mobile().isEmpty() && details->isInitPw();
}

}  // namespace

AppSetupAccountMgrWidget::Services AppSetupAccountMgrWidget::Services::defaults() {
  Services services;
  services.wechatInstalled = []() -> QCoro::Task<bool> {
    // A failing platform call counts as not installed, so the user gets the install hint from
    // tapWechat() and no exception.
    try {
      auto asking = VNMethodChannel::wechatInstall();
      const bool installed = co_await std::move(asking);
      co_return installed;
    } catch (...) {
      co_return false;
    }
  };
  services.wechatLogin = [] { return VNMethodChannel::wechatLogin(); };
  services.unlinkWechat = []() -> QCoro::Task<int> {
    auto firing = VNHttp::share().fire(std::make_shared<AuthorizeDeleteRequest>(u"wechat"_s));
    const PHttpResponse response = co_await std::move(firing);
    // A response without a status becomes 0, which unlink() does not take as success. Exceptions
    // from fire() pass through to unlink(), which catches them.
    co_return response.statusCode.value_or(0);
  };
  services.showUnlinkDialog = [](QWidget* context, std::function<QCoro::Task<>()> onUnlink) {
    WechatBindHelper::showUnLinkWeChatDialog(context, std::move(onUnlink));
  };
  services.international = [] { return Global::isInternational(); };
  services.copy = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  // The argument is a lookup key such as "account_password", and AppSetupServices::address()
  // supplies the address for it.
  services.openBrowser = [](const QString& key) { AppSetupServices::current().openBrowser(QUrl(AppSetupServices::address(key))); };
  return services;
}

// One shared set for the process, built on first use and returned by reference, so a replaced
// member stays in force for later calls.
AppSetupAccountMgrWidget::Services& AppSetupAccountMgrWidget::Services::current() {
  static Services services = defaults();
  return services;
}

// An explicit model wins over the one found through ProviderScope; either way _details may be
// null, and it becomes null when the model is destroyed.
AppSetupAccountMgrWidget::AppSetupAccountMgrWidget(QWidget* parent, AccountDetailViewModel* details)
    : QWidget(parent), _details(details != nullptr ? details : ProviderScope::maybeRead<AccountDetailViewModel>()) {
  setObjectName(u"appSetupAccountMgrWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  AppAccountServices& account = AppAccountServices::current();
  const std::shared_ptr<VNAccount> signedIn = account.account();
  const QString name = signedIn ? signedIn->name() : QString();
  const QString nick = signedIn ? signedIn->nick() : QString();
  const QString userId = signedIn ? signedIn->userid() : QString();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeAppPageHeader(this, texts.accountManage()));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  // Callbacks hold this guarded pointer instead of a plain this, as one of them may run after the
  // page is gone.
  const QPointer<AppSetupAccountMgrWidget> self(this);
  auto copyIcon = [self](const QString& text) {
    GlyphIcon::Options glyph;
    glyph.icon = PexaIconData(kCopyGlyph);
    glyph.size = 16;
    auto* icon = new GlyphIcon(std::move(glyph));
    icon->setCursor(Qt::PointingHandCursor);
    auto* tap = new PexaCell({.titleWidget = icon, .onTap = [self, text] {
                                if (!self) return;
                                Services::current().copy(text);
                                AppAccountServices::current().toast(self, getLocalizations(self).copied());
                              },
                              .disableHover = true});
    return tap;
  };
  // Captures locals by reference, so this helper must only be called while the constructor runs;
  // the row belongs to content, and the returned pointer is for naming or keeping it.
  auto cell = [&](const QString& title, const QString& value, std::function<void()> onTap, bool arrow,
                  QWidget* trailing = nullptr) {
    PexaCell::Options options;
    options.title = title;
    options.value = value;
    options.expendValueWidget = trailing;
    options.showArrow = arrow;
    options.onTap = std::move(onTap);
    auto* made = new PexaCell(std::move(options), content);
    column->addWidget(made);
    return made;
  };
  cell(texts.myAccount(), name, {}, false, copyIcon(name))->setObjectName(u"appMyAccountCell"_s);
  cell(texts.nickname(), nick, [self] {
    if (self) QCoro::connect(AppAccountServices::current().push(self, u"/appModifyNick"_s), self.data(),
                             [](const QVariant&) {});
  }, true)->setObjectName(u"appNicknameCell"_s);
  cell(texts.servicecode(), userId, {}, false, copyIcon(userId))->setObjectName(u"appServiceCodeCell"_s);
  cell(texts.accountPwd(), texts.set(), [] { Services::current().openBrowser(u"account_password"_s); }, true)
      ->setObjectName(u"appAccountPwdCell"_s);
  auto* divider = new QFrame(content);
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedHeight(1);
  column->addWidget(divider);
  _wechat = cell(texts.linkWeChat(), linked(_details) ? texts.set() : texts.not_(), [self] {
    if (self) QCoro::connect(self->tapWechat(), self.data(), [] {});
  }, true);
  _wechat->setObjectName(u"appWechatCell"_s);
  if (_details) connect(_details, &AccountDetailViewModel::changed, this, [this] { rebuildWechat(); });
  auto button = [&](const QString& text, int glyph, std::function<void()> onTap, const QString& objectName) {
    PexaButton::Options options;
    options.text = text;
    GlyphIcon::Options icon;
    icon.icon = PexaIconData(glyph);
    icon.size = 16;
    options.prefix = new GlyphIcon(std::move(icon));
    options.onTap = std::move(onTap);
    auto* made = new PexaButton(std::move(options), content);
    made->setObjectName(objectName);
    column->addSpacing(12);
    column->addWidget(made);
    return made;
  };
  // Decided once at construction: in the international edition the button is not made and
  // switchButton() returns null.
  if (!Services::current().international()) {
    _switch = button(texts.switchAccount(), kSwitchGlyph, [self] {
      if (self) QCoro::connect(AppAccountServices::current().push(self, u"/appSwitchAccount"_s), self.data(),
                               [](const QVariant&) {});
    }, u"appSwitchAccountButton"_s);
  }
  button(texts.deleteAccount(), kDeleteGlyph, [] {
    Services::current().openBrowser(Services::current().international() ? u"delete_account_international"_s
                                                                         : u"delete_account"_s);
  }, u"appDeleteAccountButton"_s);
  button(texts.exitAccount(), kLogoutGlyph, [self] {
    if (!self) return;
    AccountHelper::appExitAccount(self, [self](bool clear) {
      // The login request needs the page as its context and is left out when the page is gone; the
      // tracking event is sent in both cases, with clear choosing its label.
      if (self) VNEventBus::publish(LoginRequestEvent(self, LoginMode::login, LoginReqEventType::login, false));
      AppAccountServices::current().track(u"设置_账号管理"_s, u"账号信息_退出账号"_s,
                                          clear ? u"确认退出_清除本机账号数据"_s : u"确认退出"_s);
    });
  }, u"appLogoutButton"_s);
  column->addStretch(1);
  layout->addWidget(makeAppScroll(content, this), 1);
  if (!_listening) {
    _listener = new WeChatAppCallListener(this);
    NativeHelper::addWeChatAppListener(_listener);
    _listening = true;
  }
}

AppSetupAccountMgrWidget::~AppSetupAccountMgrWidget() {
  // Must undo the registration from the constructor, or NativeHelper would keep a listener for a
  // page that no longer exists.
  if (_listening) NativeHelper::removeWeChatAppListener(_listener);
}

void AppSetupAccountMgrWidget::rebuildWechat() {
  const AppLocalizations& texts = getLocalizations(this);
  // Works on a copy of the row's present options, so title, arrow and tap handler survive and only
  // the value changes.
  PexaCell::Options options = _wechat->options();
  options.value = linked(_details) ? texts.set() : texts.not_();
  _wechat->setOptions(std::move(options));
}

// Handles a tap by the link state: not linked starts a login or shows the install hint; linked
// opens the unlink dialog, unless WeChat is the only way to sign in. For example, a linked account
// with no mobile and the initial password gets no dialog, while one with a mobile does.
QCoro::Task<> AppSetupAccountMgrWidget::tapWechat() {
  const QPointer<AppSetupAccountMgrWidget> self(this);
  Services& services = Services::current();
  if (!linked(_details)) {
    auto asking = services.wechatInstalled();
    const bool installed = co_await std::move(asking);
    if (!self) co_return;
    if (installed) {
      // Set before the login starts, so the mark is already there if the model changes during the
      // login.
      if (_details) _details->markFetchNickOnBind();
      VnLogger::debug(u"[app_steup_account_mgr_widget] Calling WeChat login"_s);
      auto login = services.wechatLogin();
      co_await std::move(login);
    } else {
      VnLogger::error(u"[app_steup_account_mgr_widget] WeChat not installed"_s);
      AppAccountServices::current().toast(this, getLocalizations(this).pleaseInstallWechat());
    }
  } else if (!onlyLogin(_details)) {
    // The dialog is not awaited: wechatTapDone() is sent as soon as this call returns. The inner
    // coroutine reads self only before its first wait, because captures live in the closure and
    // not in the coroutine's frame.
    services.showUnlinkDialog(this, [self]() -> QCoro::Task<> {
      if (!self) co_return;
      auto unlinking = self->unlink();
      co_await std::move(unlinking);
    });
  }
  if (self) Q_EMIT wechatTapDone();
}

QCoro::Task<> AppSetupAccountMgrWidget::unlink() {
  const QPointer<AppSetupAccountMgrWidget> self(this);
  int status = 0;
  try {
    auto firing = Services::current().unlinkWechat();
    status = co_await std::move(firing);
  } catch (...) {
    if (self) AppAccountServices::current().toast(this, getLocalizations(this).unbindFailed());
    co_return;
  }
  // Status 204 goes on to the toast and the reload, while 500 or the 0 of a missing status ends
  // here.
  if (!self || (status != 200 && status != 204)) co_return;
  const QString message = getLocalizations(this).unbindSuccess();
  AppAccountServices::current().toast(this, message);
  auto refreshing = refreshAccountDetail(message);
  co_await std::move(refreshing);
}

// Takes the message by value so that it lives in the coroutine frame across the wait; a reference
// could outlive the caller's string.
QCoro::Task<> AppSetupAccountMgrWidget::refreshAccountDetail(QString message) {
  const std::shared_ptr<VNAccount> account = AppAccountServices::current().account();
  if (!account) co_return;
  const QPointer<AppSetupAccountMgrWidget> self(this);
  try {
    auto loading = ExtensionServiceOnVNAccount::loadExtensionServiceInfo(account);
    co_await std::move(loading);
    if (self) AppAccountServices::current().toast(this, message);
  } catch (...) {
    // The unlinking is already done, so a failed reload is only logged and does not reach the
    // caller.
    VnLogger::error(u"[app_steup_account_mgr_widget] [refreshAccountDetail] loadExtensionServiceInfo error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}
