#include "set_nick_name_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "accurate_length_limiting_text_input_formatter.h"
#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "input/input_format.h"
#include "input/input_size.h"
#include "input/pexa_input.h"
#include "k_color.h"
#include "l10n.h"
#include "login_view_model.h"
#include "setup_input.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<bool> viewModelUpdateNick(QString nick) {
  LoginViewModel* model = LoginViewModel::instance();
  if (model == nullptr) co_return false;
  const bool saved = co_await model->updateNick(std::move(nick));
  co_return saved;
}

}  // namespace

SetNickNameDialog::SetNickNameDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _currentText(_options.nickName.trimmed()) {
  if (!_options.updateNick) _options.updateNick = &viewModelUpdateNick;
  setObjectName(u"setNickNameDialog"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  SetupInput::Options input;
  input.hintText = texts.pleaseInputNickname();
  input.size = InputSize::larger;
  input.width = kInputWidth;
  input.inputFormatters = InputFormat::getFormatterByType(InputType::denyEmoj);
  input.inputFormatters << std::make_shared<AccurateLengthLimitingTextInputFormatter>(kMaxLength);
  input.onChanged = [this](const QString& text) { _currentText = text.trimmed(); };
  input.onSubmitted = [this](const QString&) { _checkSensitiveWords(); };
  _input = new SetupInput(std::move(input), body);
  _input->setObjectName(u"nickNameInput"_s);
  layout->addWidget(_input);
  _errorLabel = new QLabel(texts.modifyNickNameFild(), body);
  _errorLabel->setObjectName(u"nickNameError"_s);
  QPalette palette = _errorLabel->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(KColor::kRed));
  _errorLabel->setPalette(palette);
  // The line keeps its room while hidden, so the card need not grow when a save is refused.
  QSizePolicy keep = _errorLabel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  _errorLabel->setSizePolicy(keep);
  _errorLabel->setVisible(false);
  layout->addWidget(_errorLabel);
  body->setMinimumHeight(_input->sizeHint().height() + 8 + _errorLabel->sizeHint().height() + 4);

  auto* footer = new QWidget;
  auto* buttons = new QHBoxLayout(footer);
  buttons->setContentsMargins(24, 10, 24, 10);
  footer->setMinimumHeight(64);
  buttons->setSpacing(12);
  buttons->addStretch(1);
  PexaButton::Options cancel;
  cancel.text = texts.cancel();
  cancel.type = BtnType::general;
  cancel.height = 44;
  cancel.onTap = [this] {
    if (_options.onClose) _options.onClose();
  };
  _cancel = new PexaButton(std::move(cancel), footer);
  _cancel->setObjectName(u"nickNameCancel"_s);
  buttons->addWidget(_cancel);
  PexaButton::Options save;
  save.text = texts.save();
  save.type = BtnType::primary;
  save.height = 44;
  save.onTap = [this] { _checkSensitiveWords(); };
  _save = new PexaButton(std::move(save), footer);
  _save->setObjectName(u"nickNameSave"_s);
  buttons->addWidget(_save);

  PexaAlertDialog::Options alert;
  alert.context = parent;
  alert.title = texts.modifyNickName();
  alert.width = kInputWidth + 64;
  alert.bodyWidget = body;
  alert.footWidget = footer;
  alert.closeCallback = [this] {
    if (_options.onClose) _options.onClose();
  };
  _alert = new PexaAlertDialog(std::move(alert), this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(_alert);
  // The field takes the nickname once the dialog has drawn its first frame.
  QTimer::singleShot(0, this, [this] { _input->field()->setValue(_options.nickName); });
}

QLineEdit* SetNickNameDialog::input() const { return _input->field()->lineEdit(); }
QWidget* SetNickNameDialog::saveButton() const { return _save; }
QWidget* SetNickNameDialog::cancelButton() const { return _cancel; }

SetNickNameDialog::~SetNickNameDialog() = default;

QCoro::Task<> SetNickNameDialog::_checkSensitiveWords() {
  // A second press while the first update runs would send it twice.
  if (_saving) co_return;
  _saving = true;
  QPointer<SetNickNameDialog> self(this);
  QString nick = _currentText;
  bool saved = false;
  try {
    auto update = _options.updateNick(std::move(nick));
    saved = co_await std::move(update);
  } catch (const std::exception&) {
    VnLogger::warning(u"[set_nick_name_dialog] [_checkSensitiveWords] nickname update failed"_s);
  }
  if (!self) co_return;
  _saving = false;
  if (saved) {
    _error = false;
    _errorLabel->setVisible(false);
    if (_options.onClose) _options.onClose();
    co_return;
  }
  _error = true;
  _errorLabel->setVisible(true);
}
