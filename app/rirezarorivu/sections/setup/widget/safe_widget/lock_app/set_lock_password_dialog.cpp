#include "set_lock_password_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "exception_text.h"
#include "input_method_utils.h"
#include "l10n.h"
#include "lock_app_services.h"
#include "lock_password_filter.h"
#include "pexa_route.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "router_dialog.h"
#include "setup_input.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

SetLockPasswordDialog::SetLockPasswordDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _inputState(std::make_unique<SetupInputState>()) {
  setObjectName(u"setLockPasswordDialog"_s);
  PexaAlertDialog::Options dialog;
  dialog.context = parent;
  dialog.title = l10n().setUnlockPwd();
  dialog.closeCallback = [this] { closeDialog(); };
  dialog.bodyWidget = buildBody();
  dialog.footWidget = buildFooter();
  _dialog = new PexaAlertDialog(std::move(dialog), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_dialog);
  refreshLock();
  QTimer::singleShot(0, this, [this] {
    if (_input) _input->setFocus();
  });
}

SetLockPasswordDialog::~SetLockPasswordDialog() = default;

QWidget* SetLockPasswordDialog::buildBody() {
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* desc = new QLabel(body);
  desc->setObjectName(u"setLockPasswordDesc"_s);
  desc->setWordWrap(true);
  desc->setTextFormat(Qt::RichText);
  desc->setText(u"<div style=\"line-height:157%\">"_s + l10n().setUnlockPwdDesc().toHtmlEscaped() + u"</div>"_s);
  QFont font = desc->font();
  font.setPixelSize(14);
  desc->setFont(font);
  QPalette text = desc->palette();
  text.setColor(QPalette::WindowText, colors.text2);
  desc->setPalette(text);
  column->addWidget(desc);

  SetupInput::Options field;
  field.hintText = l10n().enterUnlockPwd();
  field.obscure = true;
  field.maxLength = LockPasswordFilter::kMaxLength;
  field.inputFormatters = LockPasswordFilter::formatters();
  field.state = _inputState.get();
  field.onChanged = [this](const QString& value) {
    _entered = value.trimmed();
    refreshLock();
  };
  field.onSubmitted = [this](const QString&) { lockNow(); };
  field.onFocus = [] { InputMethodUtils::changeFocus(true); };
  field.onBlur = [] { InputMethodUtils::changeFocus(false); };
  _input = new SetupInput(std::move(field), body);
  _input->setObjectName(u"setLockPasswordInput"_s);
  column->addWidget(_input);
  return body;
}

QWidget* SetLockPasswordDialog::buildFooter() {
  auto* footer = new QWidget();
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(24, 12, 24, 20);
  row->setSpacing(12);
  row->addStretch(1);
  PexaButtonOptions cancel;
  cancel.text = l10n().cancel();
  cancel.type = BtnType::general;
  cancel.height = 36;
  cancel.onTap = [this] { closeDialog(); };
  _cancel = new PexaButton(std::move(cancel), footer);
  _cancel->setObjectName(u"setLockPasswordCancel"_s);
  row->addWidget(_cancel);
  PexaButtonOptions lock;
  lock.text = l10n().lockNow();
  lock.type = BtnType::primary;
  lock.height = 36;
  lock.onTap = [this] { lockNow(); };
  _lock = new PexaButton(std::move(lock), footer);
  _lock->setObjectName(u"setLockPasswordLockNow"_s);
  row->addWidget(_lock);
  return footer;
}

void SetLockPasswordDialog::refreshLock() {
  if (!_lock) return;
  PexaButtonOptions options = _lock->options();
  const bool disabled = _entered.isEmpty();
  if (options.disabled == disabled) return;
  options.disabled = disabled;
  _lock->setOptions(std::move(options));
}

void SetLockPasswordDialog::lockNow() {
  if (_entered.isEmpty() || _done) return;
  _done = true;
  LockAppWidgetServices::get().setLockPwd(_entered);
  const std::function<bool()> dismiss = _options.dismiss;
  const std::function<void()> onLock = _options.onLock;
  if (dismiss) {
    try {
      dismiss();
    } catch (const std::exception& error) {
      VnLogger::debug(u"[set_lockpwd_dialog] [lockNow] close error: "_s + QString::fromUtf8(error.what()));
    }
  }
  if (onLock) onLock();
}

bool SetLockPasswordDialog::closeDialog() {
  if (_done) return false;
  _done = true;
  const std::function<bool()> dismiss = _options.dismiss;
  const std::function<void()> onClose = _options.onClose;
  bool closed = false;
  try {
    if (dismiss) closed = dismiss();
  } catch (const std::exception& error) {
    VnLogger::debug(u"[set_lockpwd_dialog] [_closeDialog] error: "_s + QString::fromUtf8(error.what()));
    closed = false;
  } catch (...) {
    VnLogger::debug(u"[set_lockpwd_dialog] [_closeDialog] error: "_s + vn::tool::exceptionText(std::current_exception()));
    closed = false;
  }
  if (onClose) onClose();
  return closed;
}

bool SetLockPasswordDialog::backRequested() {
  if (_done) return true;
  QTimer::singleShot(0, this, [this] { closeDialog(); });
  return false;
}

QCoro::Task<bool> SetLockPasswordDialog::open(QWidget* context, std::function<void()> onLock,
                                              std::function<void()> onClose) {
  if (context == nullptr) co_return false;
  RouterDialog::DialogOptions options;
  // A backdrop tap is a back request, which the dialog turns into its own close.
  options.barrierDismissible = true;
  auto locked = std::make_shared<bool>(false);
  auto builder = [onLock, onClose, locked](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    QPointer<QWidget> self(page);
    Options dialog;
    // The dialog's route lives on the router's dialog layer, not on the page navigator nearest
    // to it: the router finds that layer, and a nearest navigator would pop the page under it.
    dialog.dismiss = [self]() -> bool {
      if (self.isNull()) return false;
      PexaRouter::pop(self);
      return true;
    };
    dialog.onLock = [onLock, locked] {
      *locked = true;
      if (onLock) onLock();
    };
    dialog.onClose = onClose;
    auto* content = new SetLockPasswordDialog(std::move(dialog), page);
    const QPointer<SetLockPasswordDialog> guard(content);
    auto* scope = new PexaPopScope(content, [guard] { return guard.isNull() || guard->backRequested(); }, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scope);
    page->adjustSize();
    return page;
  };
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), context, options);
  co_await std::move(showing);
  const bool result = *locked;
  co_return result;
}
