#include "account_bind_wechat_widget.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <utility>

#include "account_bind_phone_widget.h"
#include "account_detail_view_model.h"
#include "account_info_widget.h"
#include "account_setup_services.h"
#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "p_http_error.h"
#include "provider_scope.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWechatGlyph = 58975;
constexpr QRgb kWechatFill = 0xFF07C160;

void runWechatTask(QCoro::Task<> task) { QCoro::connect(std::move(task), qApp, [] {}); }

// On screen: in a shown window (a page under a closing dialog may be hidden for a moment).
bool onScreen(const QWidget* context) { return context != nullptr && context->window()->isVisible(); }

QWidget* textBody(const QStringList& lines) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (const QString& text : lines) {
    auto* label = new QLabel(text, box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    layout->addWidget(label);
  }
  return box;
}

QCoro::Task<> runThenClose(std::shared_ptr<std::function<QCoro::Task<>()>> action, QPointer<QWidget> at) {
  auto running = (*action)();
  co_await std::move(running);
  if (at) vn::kit::popKitRoute(at, true);
}

QCoro::Task<> unlinkVia(QPointer<AccountBindWechatWidget> widget) {
  if (!widget) co_return;
  auto unlinking = widget->unlink();
  co_await std::move(unlinking);
}

QCoro::Task<> bindAgainVia(QPointer<AccountBindWechatWidget> widget) {
  if (!widget) co_return;
  auto binding = widget->bind(false);
  co_await std::move(binding);
}

// A two-button kit alert over `context`; the sure action is awaited (`awaitSure`) or started,
// then the dialog closes with true while it is still open.
void showQuestion(QWidget* context, const QString& title, const QStringList& lines, const QString& cancelText,
                  const QString& sureText, std::function<QCoro::Task<>()> onSure, bool awaitSure, const QString& name) {
  vn::kit::KitRouter::DialogOptions route;
  route.barrierDismissible = false;
  // Follow-ups of an answer, not taps: the open lock of the dialog just closed must not drop them.
  route.useLock = false;
  route.name = name;
  auto sure = std::make_shared<std::function<QCoro::Task<>()>>(std::move(onSure));
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [title, lines, cancelText, sureText, sure, awaitSure](QWidget* where) -> QWidget* {
        const QPointer<QWidget> self(where);
        PexaAlertDialog::Options options;
        options.context = where;
        options.title = title;
        options.bodyWidget = textBody(lines);
        options.cancelText = cancelText;
        options.sureText = sureText;
        options.width = 440;
        options.cancelCallback = [self] {
          if (self) vn::kit::popKitRoute(self, false);
        };
        options.sureCallback = [self, sure, awaitSure] {
          if (!*sure) {
            if (self) vn::kit::popKitRoute(self, true);
            return;
          }
          if (!awaitSure) {
            // Started, not awaited; the dialog goes first so that what the action opens stays.
            const std::shared_ptr<std::function<QCoro::Task<>()>> action = sure;
            if (self) vn::kit::popKitRoute(self, true);
            runWechatTask((*action)());
            return;
          }
          runWechatTask(runThenClose(sure, self));
        };
        return new PexaAlertDialog(std::move(options));
      },
      context, route);
  QCoro::connect(std::move(dialog), qApp, [](const QVariant&) {});
}

}  // namespace

WechatAuthPageHooks::Builder& WechatAuthPageHooks::builder() {
  static Builder installed;
  return installed;
}

QCoro::Task<> WechatBindHelper::bindWechatAccount(QString app, QString code, bool exclusive, Callbacks callbacks) {
  AccountSetupServices services = AccountSetupServices::current();
  try {
    auto binding = services.bindWechat(std::move(app), exclusive, std::move(code));
    const int status = co_await std::move(binding);
    if (status == 200 || status == 204) {
      VnLogger::debug(u"[wechat_bind_helper] WeChat bind successful"_s);
      if (callbacks.onSuccess) callbacks.onSuccess();
    }
  } catch (const PHttpError& error) {
    const std::optional<QCborMap> body = error.jsonData();
    const QString code = body ? body->value(u"error"_s).toString() : QString();
    if (error.code == 403 && code == u"authorize/external_binding_exists"_s) {
      VnLogger::debug(u"[wechat_bind_helper] WeChat already bound to other account"_s);
      if (callbacks.onBoundToOtherAccount) callbacks.onBoundToOtherAccount();
    } else if (error.code == 403 && code == u"user/wechat_bind_exist"_s) {
      VnLogger::debug(u"[wechat_bind_helper] Cannot unlink WeChat (only login method)"_s);
      if (callbacks.onOnlyLoginMethod) callbacks.onOnlyLoginMethod();
    } else if (error.code == 400 && code == u"user/forbid_operation"_s) {
      VnLogger::debug(u"[wechat_bind_helper] Operation forbidden"_s);
      if (callbacks.onForbidden) callbacks.onForbidden();
    } else {
      VnLogger::error(u"[wechat_bind_helper] WeChat bind failed: "_s + error.toString());
      if (callbacks.onFailed) callbacks.onFailed();
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[wechat_bind_helper] Unexpected error: "_s + QString::fromUtf8(error.what()));
    if (callbacks.onFailed) callbacks.onFailed();
  }
}

void WechatBindHelper::showUnLinkWeChatDialog(QWidget* context, std::function<QCoro::Task<>()> onUnlink) {
  if (!onScreen(context)) return;
  const AppLocalizations& texts = getLocalizations(context);
  showQuestion(context, texts.unlinkWeChat(), {texts.unbindWeChatTips()}, texts.cancel(), texts.confirm(),
               std::move(onUnlink), true, u"/unlinkWeChat"_s);
}

void WechatBindHelper::showWechatBoundOtherAccountDialog(QWidget* context, std::function<QCoro::Task<>()> onContinue) {
  if (!onScreen(context)) return;
  const AppLocalizations& texts = getLocalizations(context);
  const QString method = texts.wechatMethod();
  showQuestion(context, texts.unlinkWeChat(),
               {texts.linkMethodExisted(method), texts.oldMethodCannotLoginAfterModify(method)}, texts.goBack(),
               texts.continueBind(), std::move(onContinue), false, u"/wechatBoundOther"_s);
}

void WechatBindHelper::showWeChatUnlinkFailedDialog(QWidget* context) {
  if (!onScreen(context)) return;
  AccountForceBindFailedDialog::show(context, getLocalizations(context).wechatMethod());
}

AccountBindWechatWidget::AccountBindWechatWidget(QString userId, QWidget* parent, AccountDetailViewModel* details)
    : QWidget(parent),
      _userId(std::move(userId)),
      _details(details != nullptr ? details : ProviderScope::maybeRead<AccountDetailViewModel>()) {
  setObjectName(u"accountBindWechatWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_details) {
    connect(_details.data(), &AccountDetailViewModel::changed, this, &AccountBindWechatWidget::rebuild);
    _details->fetchWechatNickIfNeeded();
  }
  rebuild();
}

AccountBindWechatWidget::Mode AccountBindWechatWidget::mode() const {
  if (!_details) return Mode::canBind;
  if (_details->isAuthorizeWechat() && _details->bindMobile().isEmpty() && _details->isInitPw()) return Mode::only;
  return _details->isAuthorizeWechat() ? Mode::bound : Mode::canBind;
}

void AccountBindWechatWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString nick = _details ? _details->wechatNick() : QString();
  const QString shown = nick.isEmpty() ? texts.notBind() : nick;
  const Mode now = mode();
  const QString key = shown + u'|' + QString::number(int(now));
  if (_row != nullptr && key == _shownKey) return;
  _shownKey = key;
  if (_row != nullptr) {
    _row->hide();
    _row->setParent(nullptr);
    _row->deleteLater();
  }
  const QString action = now == Mode::only ? QString() : now == Mode::canBind ? texts.bind() : texts.unBind();
  std::function<void()> onAction;
  if (now != Mode::only) onAction = [this] { tapAction(); };
  _row = new AccountBindLoginTypeItemWidget({kWechatGlyph, QColor::fromRgba(kWechatFill)}, action, std::move(onAction),
                                            texts.wechatLink() + shown, this);
  layout()->addWidget(_row);
}

void AccountBindWechatWidget::tapAction() {
  switch (mode()) {
    case Mode::only:
      return;
    case Mode::canBind:
      openBindDialog();
      return;
    case Mode::bound: {
      const QPointer<AccountBindWechatWidget> self(this);
      WechatBindHelper::showUnLinkWeChatDialog(this, [self] { return unlinkVia(self); });
      return;
    }
  }
}

void AccountBindWechatWidget::openBindDialog() {
  const QPointer<AccountBindWechatWidget> self(this);
  const QString userId = _userId;
  vn::kit::KitRouter::DialogOptions route;
  route.barrierDismissible = false;
  route.name = u"/linkWeChat"_s;
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [self, userId](QWidget* where) -> QWidget* {
        const QPointer<QWidget> at(where);
        WechatAuthPageHooks::OnCode onCode = [self, at](const QString& code, const QString&) {
          if (self) self->onCode(code);
          if (at) vn::kit::popKitRoute(at, true);
        };
        WechatAuthPageHooks::OnError onError = [at](const QString&) {
          if (at) vn::kit::popKitRoute(at, false);
        };
        QWidget* page = nullptr;
        if (WechatAuthPageHooks::builder()) {
          page = WechatAuthPageHooks::builder()(userId, std::move(onCode), std::move(onError), nullptr);
        } else {
          auto* placeholder = new QLabel(u"WechatAuthPage"_s);
          placeholder->setAlignment(Qt::AlignCenter);
          page = placeholder;
        }
        page->setObjectName(u"wechatAuthPage"_s);
        page->setFixedHeight(388);
        PexaAlertDialog::Options options;
        options.context = where;
        options.title = getLocalizations(where).linkWeChat();
        options.bodyWidget = page;
        options.showFooter = false;
        options.width = 300;
        options.closeCallback = [at] {
          if (at) vn::kit::popKitRoute(at, false);
        };
        return new PexaAlertDialog(std::move(options));
      },
      this, route);
  QCoro::connect(std::move(dialog), qApp, [](const QVariant&) {});
}

void AccountBindWechatWidget::onCode(const QString& code) {
  _code = code;
  if (_details) _details->markFetchNickOnBind();
  runWechatTask(bind(true));
}

QCoro::Task<> AccountBindWechatWidget::bind(bool exclusive) {
  const QPointer<AccountBindWechatWidget> self(this);
  WechatBindHelper::Callbacks callbacks;
  callbacks.onSuccess = [self] {
    if (self) runWechatTask(self->refreshAccountDetail(getLocalizations(self).bindSuccess()));
  };
  callbacks.onBoundToOtherAccount = [self] {
    if (!self) return;
    WechatBindHelper::showWechatBoundOtherAccountDialog(self.data(), [self] { return bindAgainVia(self); });
  };
  callbacks.onOnlyLoginMethod = [self] {
    if (self) WechatBindHelper::showWeChatUnlinkFailedDialog(self.data());
  };
  callbacks.onForbidden = [self] {
    if (self && self->isVisible()) AccountSetupServices::current().showToast(self->window(), getLocalizations(self).operateFail());
  };
  callbacks.onFailed = [self] {
    if (self && self->isVisible()) AccountSetupServices::current().showToast(self->window(), getLocalizations(self).bindFailed());
  };
  QString app = u"vornicpc"_s;
  QString code = _code;
  auto binding = WechatBindHelper::bindWechatAccount(std::move(app), std::move(code), exclusive, std::move(callbacks));
  co_await std::move(binding);
}

QCoro::Task<> AccountBindWechatWidget::unlink() {
  const QPointer<AccountBindWechatWidget> self(this);
  AccountSetupServices services = AccountSetupServices::current();
  try {
    auto deleting = services.deleteAuthorize(u"wechat"_s);
    const int status = co_await std::move(deleting);
    if (!self) co_return;
    if (status == 200 || status == 204) {
      auto refreshing = refreshAccountDetail(getLocalizations(this).unbindSuccess());
      co_await std::move(refreshing);
    }
  } catch (const std::exception&) {
    if (self && self->isVisible()) services.showToast(window(), getLocalizations(this).unbindFailed());
  }
}

QCoro::Task<> AccountBindWechatWidget::refreshAccountDetail(QString message) {
  const QPointer<AccountBindWechatWidget> self(this);
  AccountSetupServices services = AccountSetupServices::current();
  try {
    auto reloading = services.reloadAccountDetail();
    co_await std::move(reloading);
  } catch (const std::exception& error) {
    VnLogger::error(u"[account_bind_wechat_widget] [refreshAccountDetail] loadExtensionServiceInfo error: "_s +
                    QString::fromUtf8(error.what()));
    co_return;
  }
  if (self && self->isVisible()) services.showToast(window(), message);
}
