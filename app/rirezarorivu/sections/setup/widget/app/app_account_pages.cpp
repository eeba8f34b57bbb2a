/*
 * Supplies the default account services and two pages built on them: one edits the nickname, the
 * other lists saved accounts to switch to, delete or add. The pages reach the session, the routes
 * and the toasts through the replaceable AppAccountServices::current(). On the switch page load()
 * fetches the accounts and their token state, and showRows() rebuilds the rows from both; deleting
 * and adding go back through load(). The coroutines check a QPointer after a wait before using the
 * page, as it may have been closed by then.
 */
#include "app_account_pages.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "account_helper.h"
#include "account_mgr_model.h"
#include "app_localizations.h"
#include "app_setup_page.h"
#include "exception_text.h"
#include "input/pexa_input.h"
#include "k_color.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "login_state.h"
#include "login_view_model.h"
#include "pexa_router.h"
#include "safe_formatter.h"
#include "accurate_length_limiting_text_input_formatter.h"
#include "shell_events.h"
#include "slidable_widget.h"
#include "text/pexa_link.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

AppAccountServices AppAccountServices::defaults() {
  AppAccountServices services;
  services.account = []() -> std::shared_ptr<VNAccount> {
    // An account counts as signed in only in the success state; in other states callers get null,
    // and the nickname field, for example, then starts empty.
    VNAccountMgr& manager = VNAccountMgr::share();
    return manager.state() == LoginState::success ? manager.currentAccount() : nullptr;
  };
  services.updateNick = [](QString nick) -> QCoro::Task<bool> {
    LoginViewModel* model = LoginViewModel::instance();
    // Without a login model the change counts as refused, which the nickname page shows as a
    // failed save.
    if (model == nullptr) co_return false;
    auto updating = model->updateNick(std::move(nick));
    const bool done = co_await std::move(updating);
    co_return done;
  };
  services.loadHistoryAccounts = [] { return AccountMgrModel::loadHistoryAccounts(); };
  services.removeHistoryAccount = [](std::shared_ptr<VNAccount> account) {
    return AccountMgrModel::removeHistoryAccount(std::move(account));
  };
  services.confirmSwitch = [](QWidget* context, std::function<void(bool)> onSure, std::function<void()> onCancel) {
    AccountHelper::exitAccount(context, true, std::move(onSure), std::move(onCancel));
  };
  services.switchAccount = [](QWidget* context, std::shared_ptr<VNAccount> account, bool clear) {
    return AccountHelper::handleAfterSureSwitchAccount(context, std::move(account), clear);
  };
  services.signOutToRoot = [](QWidget* context) {
    // The event is published first, while context still belongs to an open page; the pop then
    // closes pages down to the first one.
    VNEventBus::publish(ExitAccountEvent(context, u"manual_exit"_s, false));
    PexaRouter::popUtil(context, [context](const PexaBasePage& page) { return PexaRouter::isFirst(context, page); });
  };
  services.push = [](QWidget* context, QString route) { return PexaRouter::pushNamed(context, route); };
  services.pop = [](QWidget* context) { PexaRouter::pop(context); };
  services.toast = [](QWidget* context, const QString& message) { PexaToast::showToast(context, message); };
  services.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  return services;
}

// Built on first use and kept for the whole process, so a coroutine may hold the reference across
// a wait.
AppAccountServices& AppAccountServices::current() {
  static AppAccountServices services = defaults();
  return services;
}

// --- AppModifyNickWidget

AppModifyNickWidget::AppModifyNickWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appModifyNickWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PexaLink::Options link;
  link.title = texts.save();
  const QPointer<AppModifyNickWidget> self(this);
  link.onTap = [self] {
    if (self) QCoro::connect(self->save(), self.data(), [] {});
  };
  auto* save = new PexaLink(std::move(link));
  save->setObjectName(u"appNickSave"_s);
  _save = save;
  layout->addWidget(makeAppPageHeader(this, texts.modify() + texts.nickname(), save));
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  PexaInput::Options input;
  input.placeholder = texts.pleaseEnter() + texts.nickname();
  input.size = InputSize::larger;
  // Every white space typed or pasted goes; the length counts code points and waits for a
  // composition to end.
  input.inputFormatters << std::make_shared<SafeDenyFormatter>(QRegularExpression(u"\\s"_s))
                        << std::make_shared<AccurateLengthLimitingTextInputFormatter>(kMaxLength);
  input.onSubmitted = [self](const QString&) {
    if (self) QCoro::connect(self->save(), self.data(), [] {});
  };
  _input = new PexaInput(std::move(input), body);
  _input->setObjectName(u"appNickInput"_s);
  column->addWidget(_input);
  // Shows the same kMaxLength the formatter is given, so hint and limit stay equal.
  _limit = new QLabel(u"* "_s + texts.nickname() + texts.limitedChar(kMaxLength), body);
  _limit->setObjectName(u"appNickLimit"_s);
  QFont font = _limit->font();
  font.setPixelSize(12);
  _limit->setFont(font);
  QPalette palette = _limit->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(KColor::kRed));
  _limit->setPalette(palette);
  column->addWidget(_limit);
  column->addStretch(1);
  layout->addWidget(body, 1);
  const std::shared_ptr<VNAccount> account = AppAccountServices::current().account();
  _input->setValue(account ? account->nick() : QString());
}

// Sends the nickname and reports once through saved(): true closes the page, false keeps it open
// with a toast. No signal is sent if the page is gone before the answer.
QCoro::Task<> AppModifyNickWidget::save() {
  const QPointer<AppModifyNickWidget> self(this);
  AppAccountServices& services = AppAccountServices::current();
  bool ok = false;
  try {
    auto updating = services.updateNick(_input->text());
    ok = co_await std::move(updating);
  } catch (...) {
    // ok stays false, so an exception ends in the same toast as a refusal.
    VnLogger::error(u"[app_modify_nick_widget] [save] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (!self) co_return;
  if (ok) {
    // Emitted before pop(), since closing the page may destroy this object; nothing of it is used
    // afterwards.
    Q_EMIT saved(true);
    services.pop(this);
    co_return;
  }
  services.toast(this, getLocalizations(this).modifyNickNameFild());
  Q_EMIT saved(false);
}

// --- AppSwitchAccountWidget

namespace {

// Gives "name date" for a saved account: the zh_cn name, or the first entry if that one is missing
// or empty. An expiry of 1700000000 gives 2023-11-14 in UTC and 2023-11-15 in UTC+8, because the
// date is in local time; 0 or less leaves the date empty.
QString serviceLine(const VNAccount& account) {
  const QCborMap names = account.serviceName();
  QString name = names.value(u"zh_cn"_s).toString();
  if (name.isEmpty() && !names.isEmpty()) name = names.begin().value().toString();
  const qint64 expiry = account.serviceExpireDate();
  const QString date = expiry > 0 ? QDateTime::fromSecsSinceEpoch(expiry).toString(u"yyyy-MM-dd"_s) : QString();
  return name + u" "_s + date;
}

}  // namespace

AppSwitchAccountWidget::AppSwitchAccountWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appSwitchAccountWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeAppPageHeader(this, texts.switchAccount()));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, 8);
  column->setSpacing(8);
  PexaLink::Options add;
  add.title = u"+ "_s + texts.addAccount();
  const QPointer<AppSwitchAccountWidget> self(this);
  add.onTap = [self] {
    if (self) QCoro::connect(self->addAccount(), self.data(), [] {});
  };
  auto* addLink = new PexaLink(std::move(add));
  addLink->setObjectName(u"appAddAccountLink"_s);
  column->addWidget(addLink, 0, Qt::AlignLeft);
  // Holds nothing but the rows, so rows() can find them as direct children.
  _list = new QWidget(content);
  auto* rows = new QVBoxLayout(_list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  column->addWidget(_list);
  column->addStretch(1);
  layout->addWidget(makeAppScroll(content, this), 1);
  QCoro::connect(load(), this, [] {});
}

QList<SlidableWidget*> AppSwitchAccountWidget::rows() const {
  return _list->findChildren<SlidableWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Tells whether a saved account is the signed-in one. Ids decide when both are there: "7" against
// "8" is false even with equal names. If either id is empty, equal names are enough.
bool AppSwitchAccountWidget::isCurrent(const VNAccount& account) const {
  const std::shared_ptr<VNAccount> signedIn = AppAccountServices::current().account();
  if (!signedIn) return false;
  if (signedIn.get() == &account) return true;
  // By user id; a saved account whose details were never loaded has none, then by name.
  const QString id = signedIn->userid();
  if (!id.isEmpty() && !account.userid().isEmpty()) return id == account.userid();
  return signedIn->name() == account.name();
}

// Fetches the saved accounts, replaces both the list and its token state, then draws. loaded()
// comes last, so its receivers find the new rows.
QCoro::Task<> AppSwitchAccountWidget::load() {
  const QPointer<AppSwitchAccountWidget> self(this);
  auto loading = AppAccountServices::current().loadHistoryAccounts();
  QList<std::shared_ptr<VNAccount>> accounts = co_await std::move(loading);
  if (!self) co_return;
  // Must run before the list is moved away in the next step.
  _tokenValid = AccountHelper::handleAccountListTokenValid(accounts);
  _accounts = std::move(accounts);
  showRows();
  Q_EMIT loaded();
}

void AppSwitchAccountWidget::showRows() {
  // The old rows leave the list at once, so rows() no longer returns them, but are destroyed
  // later: a rebuild can start from a row's own delete callback, which must not lose its widget
  // while it runs.
  for (SlidableWidget* old : rows()) {
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const QPointer<AppSwitchAccountWidget> self(this);
  for (const std::shared_ptr<VNAccount>& account : _accounts) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(12, 10, 12, 10);
    auto* text = new QVBoxLayout;
    auto* name = new QLabel(account->name(), content);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    text->addWidget(name);
    // An account missing from the token map counts as invalid and shows the invalid-authorization
    // text instead of its service line; its row keeps the same tap and delete callbacks.
    const bool valid = _tokenValid.value(account->name(), false);
    auto* detail = new QLabel(valid ? serviceLine(*account) : texts.switchAuthCodeInvalid(), content);
    detail->setObjectName(u"appAccountDetail"_s);
    QPalette palette = detail->palette();
    palette.setColor(QPalette::WindowText, theme.text3);
    detail->setPalette(palette);
    text->addWidget(detail);
    line->addLayout(text, 1);
    const bool current = isCurrent(*account);
    if (current) {
      auto* mark = new QLabel(texts.currentAccount(), content);
      mark->setObjectName(u"appCurrentAccountMark"_s);
      line->addWidget(mark);
    }
    SlidableWidget::Options row;
    row.key = account->userid();
    row.selected = current;
    row.content = content;
    // The callbacks share ownership of the account, so it stays alive even after load() has
    // replaced _accounts.
    row.onTap = [self, account] {
      if (self) self->changeAccount(account);
    };
    row.onDelete = [self, account] {
      if (self) QCoro::connect(self->deleteHistory(account), self.data(), [] {});
    };
    _list->layout()->addWidget(new SlidableWidget(std::move(row), _list));
  }
}

// Asks before switching. A null account or the current one is ignored, and the clear choice from
// the dialog is passed on to sureChangeAccount().
void AppSwitchAccountWidget::changeAccount(const std::shared_ptr<VNAccount>& account) {
  if (!account || isCurrent(*account)) return;
  const QPointer<AppSwitchAccountWidget> self(this);
  AppAccountServices& services = AppAccountServices::current();
  services.confirmSwitch(
      this,
      [self, account](bool clear) {
        // Tracked even when the page is gone; the switch itself is not started then.
        AppAccountServices::current().track(u"设置_账号管理"_s, u"账号信息_切换账号_确认弹窗"_s,
                                            clear ? u"确认切换_清除本机账号数据"_s : u"确认切换"_s);
        VnLogger::info(u"[switch_account_widget][_changeAccount] AccountHelper.exitAccount.sureCallBack, next step is "
                       "_sureChangeAccount"_s);
        if (self) QCoro::connect(self->sureChangeAccount(account, clear), self.data(), [] {});
      },
      [] {
        VnLogger::info(u"[switch_account_widget][_changeAccount] AccountHelper.exitAccount.cancelCallBack"_s);
        AppAccountServices::current().track(u"设置_账号管理"_s, u"账号信息_切换账号_确认弹窗"_s, u"取消"_s);
      });
}

QCoro::Task<> AppSwitchAccountWidget::sureChangeAccount(std::shared_ptr<VNAccount> account, bool clear) {
  // Keeps a second confirmation from starting another switch while one is running. account must
  // not be null here; changeAccount() has turned null away before.
  if (_switching) co_return;
  // No whole account name goes into a log line.
  VnLogger::info(u"[switch_account_widget][_sureChangeAccount] change to account: "_s + account->name().left(3) +
                 u"***"_s +
                 u", isClearInfo: "_s + (clear ? u"true"_s : u"false"_s));
  _switching = true;
  const QPointer<AppSwitchAccountWidget> self(this);
  auto switching = AppAccountServices::current().switchAccount(this, std::move(account), clear);
  co_await std::move(switching);
  // The switch may have closed the page, and then the member must not be touched.
  if (self) _switching = false;
}

QCoro::Task<> AppSwitchAccountWidget::deleteHistory(std::shared_ptr<VNAccount> account) {
  const QPointer<AppSwitchAccountWidget> self(this);
  // Asked before the removal, because isCurrent() looks at the live session, which the removal may
  // change.
  const bool wasCurrent = account && isCurrent(*account);
  auto removing = AppAccountServices::current().removeHistoryAccount(account);
  const bool removed = co_await std::move(removing);
  if (!removed || !self) co_return;
  auto reloading = load();
  co_await std::move(reloading);
  // Deleting the signed-in account also signs out, last of all because that may close this page;
  // self is checked again since load() waits too.
  if (wasCurrent && self) AppAccountServices::current().signOutToRoot(this);
}

QCoro::Task<> AppSwitchAccountWidget::addAccount() {
  const QPointer<AppSwitchAccountWidget> self(this);
  QVariant result;
  try {
    auto pushing = AppAccountServices::current().push(this, u"/addAccount"_s);
    result = co_await std::move(pushing);
  } catch (...) {
    co_return;
  }
  // Only a real result from the add page reloads the list; an invalid variant, or a valid one
  // holding null, changes nothing.
  if (self && result.isValid() && !result.isNull()) {
    auto reloading = load();
    co_await std::move(reloading);
  }
}
