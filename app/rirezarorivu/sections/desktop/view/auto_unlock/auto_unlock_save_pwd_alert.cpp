#include "auto_unlock_save_pwd_alert.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "checkbox/radio_group.h"
#include "dialog/pexa_alert_dialog.h"
#include "input/input_format.h"
#include "input/text_editing_controller.h"
#include "l10n.h"
#include "pexa_theme_function.h"
#include "setup_input.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSystemMode = u"systemPassword"_s;
const QString kManualMode = u"manualPassword"_s;
constexpr int kBodyWidth = 384;
// Wide enough for the longest title on one line.
constexpr double kCardWidth = 432;

}  // namespace

AutoUnlockSavePwdAlert::AutoUnlockSavePwdAlert(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _inputState(std::make_unique<SetupInputState>()) {
  setObjectName(u"autoUnlockSavePwdAlert"_s);
  _controller = new TextEditingController(QString(), this);
  _hasSystemPassword = !_options.systemPassword.isEmpty();
  _useSystemPassword = _hasSystemPassword;
  if (_hasSystemPassword) _controller->setText(_options.systemPassword);
  connect(_controller, &TextEditingController::changed, this, [this] { refreshSave(); });

  PexaAlertDialog::Options dialog;
  dialog.context = parent;
  dialog.title = _options.title;
  dialog.width = kCardWidth;
  dialog.closeCallback = [this] { close(); };
  dialog.bodyWidget = buildBody();
  dialog.footWidget = buildFooter();
  _dialog = new PexaAlertDialog(std::move(dialog), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_dialog);
  refreshSave();
  if (_options.onHook) _options.onHook(false);
  // The focus goes where the user acts first, once the dialog is on screen.
  QTimer::singleShot(0, this, [this] {
    if (_hasSystemPassword) {
      _save->setFocus();
    } else if (_input) {
      _input->setFocus();
    }
  });
}

AutoUnlockSavePwdAlert::~AutoUnlockSavePwdAlert() {
  // The password leaves no copy behind in the field's controller.
  _controller->clear();
  if (_options.onHook) _options.onHook(true);
}

QString AutoUnlockSavePwdAlert::password() const { return _controller->text(); }

QWidget* AutoUnlockSavePwdAlert::buildBody() {
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  auto* body = new QWidget();
  body->setFixedWidth(kBodyWidth);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  _contentBox = new QWidget(body);
  _contentBox->setObjectName(u"autoUnlockContentBox"_s);
  _contentBox->setAutoFillBackground(true);
  QPalette tint = _contentBox->palette();
  tint.setColor(QPalette::Window, _options.isFailed ? colors.warningLight : colors.fill2);
  _contentBox->setPalette(tint);
  auto* boxLayout = new QVBoxLayout(_contentBox);
  boxLayout->setContentsMargins(12, 8, 12, 8);
  auto* content = new QLabel(_options.content, _contentBox);
  content->setObjectName(u"autoUnlockContent"_s);
  content->setWordWrap(true);
  QPalette text = content->palette();
  text.setColor(QPalette::WindowText, colors.text2);
  content->setPalette(text);
  QFont font = content->font();
  font.setPixelSize(14);
  content->setFont(font);
  boxLayout->addWidget(content);
  column->addWidget(_contentBox);

  if (_hasSystemPassword) {
    RadioGroup::Options radios;
    radios.direction = Qt::Vertical;
    radios.options = {RadioOption{_options.systemPasswordLabel, kSystemMode, std::nullopt, std::nullopt},
                      RadioOption{l10n().unlockClientManualPassword(), kManualMode, std::nullopt, std::nullopt}};
    radios.initialValue = kSystemMode;
    radios.onChanged = [this](const QString& mode) { choose(mode); };
    _radios = new RadioGroup(std::move(radios), body);
    column->addWidget(_radios);
  }

  auto* inputHolder = new QWidget(body);
  inputHolder->setObjectName(u"autoUnlockInputHolder"_s);
  auto* holderLayout = new QVBoxLayout(inputHolder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(inputHolder);
  // The field is made again whenever the mode changes, read-only with the Windows password.
  const auto makeInput = [this, holderLayout, inputHolder] {
    if (_input) {
      holderLayout->removeWidget(_input);
      _input->hide();
      _input->deleteLater();
    }
    SetupInput::Options field;
    field.hintText = l10n().unlockClientInput();
    field.obscure = true;
    field.readOnly = _useSystemPassword;
    field.enabled = !_useSystemPassword;
    field.canToggleObscure = !_useSystemPassword;
    field.maxLength = kMaxLength;
    field.inputFormatters = InputFormat::getFormatterByType(InputType::denyEmoj);
    field.controller = _controller;
    field.onSubmitted = [this](const QString&) { save(); };
    field.state = _inputState.get();
    _input = new SetupInput(std::move(field), inputHolder);
    _input->setObjectName(u"autoUnlockPasswordInput"_s);
    holderLayout->addWidget(_input);
  };
  makeInput();
  // Kept for choose(): rebuilding the field is the only way to change its read-only state.
  _rebuildInput = makeInput;
  return body;
}

QWidget* AutoUnlockSavePwdAlert::buildFooter() {
  auto* footer = new QWidget();
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(24, 12, 24, 20);
  row->setSpacing(12);
  row->addStretch(1);
  PexaButtonOptions cancel;
  cancel.text = l10n().cancel();
  cancel.type = BtnType::border;
  cancel.size = BtnSize::middle;
  cancel.height = 36;
  cancel.onTap = [this] { this->cancel(); };
  _cancel = new PexaButton(std::move(cancel), footer);
  _cancel->setObjectName(u"autoUnlockCancel"_s);
  row->addWidget(_cancel);
  PexaButtonOptions save;
  save.text = l10n().save();
  save.type = BtnType::primary;
  save.size = BtnSize::middle;
  save.height = 36;
  save.onTap = [this] { this->save(); };
  _save = new PexaButton(std::move(save), footer);
  _save->setObjectName(u"autoUnlockSave"_s);
  _save->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(_save);
  return footer;
}

void AutoUnlockSavePwdAlert::refreshSave() {
  if (!_save) return;
  PexaButtonOptions options = _save->options();
  const bool disabled = password().isEmpty();
  if (options.disabled == disabled) return;
  options.disabled = disabled;
  _save->setOptions(std::move(options));
}

void AutoUnlockSavePwdAlert::choose(const QString& mode) {
  const bool system = mode == kSystemMode;
  if (!_hasSystemPassword || system == _useSystemPassword) return;
  if (system) {
    _obscureBeforeSystem = _inputState->getObscureText();
    _useSystemPassword = true;
    _controller->setText(_options.systemPassword);
    _rebuildInput();
    _save->setFocus();
  } else {
    _useSystemPassword = false;
    _controller->clear();
    _rebuildInput();
    _inputState->setObscureText(_obscureBeforeSystem);
    QTimer::singleShot(0, this, [this] {
      if (_input) _input->setFocus();
    });
  }
  refreshSave();
}

void AutoUnlockSavePwdAlert::save() {
  const QString entered = password();
  if (entered.isEmpty() || _done) return;
  _done = true;
  if (_options.onEvent) _options.onEvent(u"确定"_s);
  // Copies: closing may delete this dialog.
  const std::function<void(QString)> onSave = _options.onSave;
  const std::function<void()> dismiss = _options.dismiss;
  if (dismiss) dismiss();
  if (onSave) onSave(entered);
}

void AutoUnlockSavePwdAlert::cancel() {
  if (_done) return;
  _done = true;
  if (_options.onEvent) _options.onEvent(u"取消"_s);
  const std::function<void()> onClose = _options.onClose;
  const std::function<void()> dismiss = _options.dismiss;
  if (onClose) onClose();
  if (dismiss) dismiss();
}

void AutoUnlockSavePwdAlert::close() {
  if (_done) return;
  _done = true;
  const std::function<void()> onClose = _options.onClose;
  const std::function<void()> dismiss = _options.dismiss;
  const std::function<void(const QString&)> onEvent = _options.onEvent;
  if (onClose) onClose();
  if (onEvent) onEvent(u"关闭"_s);
  if (dismiss) dismiss();
}
