#include "setup_unlock_password_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "input/input_format.h"
#include "input/text_editing_controller.h"
#include "input_method_utils.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "router_dialog.h"
#include "setup_input.h"
#include "track_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void trackPin(const QString& value) {
  TrackLog::Event event;
  event.clientPage = u"远程擎擎桌面_手机模式"_s;
  event.action = u"开启自动解锁被控端_录入密码"_s;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

}  // namespace

SetupUnlockPasswordDialog::SetupUnlockPasswordDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _inputState(std::make_unique<SetupInputState>()) {
  setObjectName(u"setupUnlockPasswordDialog"_s);
  _controller = new TextEditingController(_options.initialPassword, this);
  PexaAlertDialog::Options dialog;
  dialog.context = parent;
  dialog.title = l10n().enterOtherLockScreenPWD();
  dialog.closeCallback = [this] { close(); };
  dialog.bodyWidget = buildBody();
  dialog.footWidget = buildFooter();
  _dialog = new PexaAlertDialog(std::move(dialog), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_dialog);
  refreshConfirm();
  QTimer::singleShot(0, this, [this] {
    if (_input) _input->setFocus();
  });
}

SetupUnlockPasswordDialog::~SetupUnlockPasswordDialog() {
  // No copy of the PIN stays behind in the field's controller.
  _controller->clear();
}

QWidget* SetupUnlockPasswordDialog::buildBody() {
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* tips = new QLabel(body);
  tips->setObjectName(u"setupUnlockPasswordTips"_s);
  tips->setWordWrap(true);
  tips->setTextFormat(Qt::RichText);
  // Line height 1.57 of a 14-pixel text.
  tips->setText(u"<div style=\"line-height:157%\">"_s + l10n().enterOtherLockScreenPWDTips().toHtmlEscaped() +
                u"</div>"_s);
  QFont font = tips->font();
  font.setPixelSize(14);
  tips->setFont(font);
  QPalette text = tips->palette();
  text.setColor(QPalette::WindowText, colors.text2);
  tips->setPalette(text);
  column->addWidget(tips);

  SetupInput::Options field;
  field.hintText = l10n().enterUnlockPwd();
  field.obscure = true;
  field.width = kFieldWidth;
  field.maxLength = kMaxLength;
  field.inputFormatters = InputFormat::getFormatterByType(InputType::onlyNum);
  field.controller = _controller;
  field.state = _inputState.get();
  field.onChanged = [this](const QString& value) {
    _entered = value.trimmed();
    refreshConfirm();
  };
  field.onSubmitted = [this](const QString&) { confirm(); };
  field.onFocus = [] { InputMethodUtils::changeFocus(true); };
  field.onBlur = [] { InputMethodUtils::changeFocus(false); };
  _input = new SetupInput(std::move(field), body);
  _input->setObjectName(u"setupUnlockPasswordInput"_s);
  column->addWidget(_input);
  return body;
}

QWidget* SetupUnlockPasswordDialog::buildFooter() {
  auto* footer = new QWidget();
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(24, 12, 24, 20);
  row->setSpacing(12);
  row->addStretch(1);
  PexaButtonOptions cancel;
  cancel.text = l10n().cancel();
  cancel.type = BtnType::general;
  cancel.height = 44;
  cancel.onTap = [this] { this->cancel(); };
  _cancel = new PexaButton(std::move(cancel), footer);
  _cancel->setObjectName(u"setupUnlockPasswordCancel"_s);
  row->addWidget(_cancel);
  PexaButtonOptions sure;
  sure.text = l10n().confirm();
  sure.type = BtnType::primary;
  sure.height = 44;
  sure.onTap = [this] { confirm(); };
  _confirm = new PexaButton(std::move(sure), footer);
  _confirm->setObjectName(u"setupUnlockPasswordConfirm"_s);
  row->addWidget(_confirm);
  return footer;
}

void SetupUnlockPasswordDialog::refreshConfirm() {
  if (!_confirm) return;
  PexaButtonOptions options = _confirm->options();
  const bool disabled = _entered.isEmpty();
  if (options.disabled == disabled) return;
  options.disabled = disabled;
  _confirm->setOptions(std::move(options));
}

void SetupUnlockPasswordDialog::setInitialPassword(const QString& password) {
  if (password == _options.initialPassword) return;
  _options.initialPassword = password;
  _controller->setText(password);
  _entered.clear();
  refreshConfirm();
}

void SetupUnlockPasswordDialog::confirm() {
  if (_entered.isEmpty()) return;
  finish(u"确定"_s, _entered);
}

void SetupUnlockPasswordDialog::cancel() { finish(u"取消"_s, std::nullopt); }

void SetupUnlockPasswordDialog::close() { finish(u"关闭"_s, std::nullopt); }

void SetupUnlockPasswordDialog::finish(const QString& trackValue, std::optional<QString> result) {
  if (_done) return;
  _done = true;
  if (_options.track) {
    _options.track(trackValue);
  } else {
    trackPin(trackValue);
  }
  // A copy: the caller may delete this dialog.
  const std::function<void(std::optional<QString>)> onDone = _options.onDone;
  if (onDone) onDone(std::move(result));
}

QCoro::Task<std::optional<QString>> SetupUnlockPasswordDialog::open(QWidget* context, QString initialPassword,
                                                                   bool isKvm) {
  if (context == nullptr) co_return std::nullopt;
  RouterDialog::DialogOptions options;
  options.barrierDismissible = false;
  auto builder = [initialPassword, isKvm](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    QPointer<QWidget> self(page);
    Options dialog;
    dialog.initialPassword = initialPassword;
    dialog.isKvm = isKvm;
    dialog.onDone = [self](std::optional<QString> result) {
      if (self.isNull()) return;
      PexaRouter::pop(self, false, result ? QVariant(*result) : QVariant());
    };
    auto* content = new SetupUnlockPasswordDialog(std::move(dialog), page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    page->adjustSize();
    return page;
  };
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), context, options);
  const QVariant answer = co_await std::move(showing);
  if (answer.typeId() != QMetaType::QString) co_return std::nullopt;
  std::optional<QString> pin = answer.toString();
  co_return pin;
}
