#include "lock_app_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "input_method_utils.h"
#include "l10n.h"
#include "lock_app_services.h"
#include "lock_password_filter.h"
#include "pexa_theme_function.h"
#include "setup_cells.h"
#include "setup_input.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ConfigListener final : public IVNRcConfigListener {
 public:
  explicit ConfigListener(LockAppWidget* widget) : _widget(widget) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (key != VNRcConfigKeys::all && key != VNRcConfigKeys::lock) return;
    if (_widget) _widget->load();
  }

 private:
  QPointer<LockAppWidget> _widget;
};

}  // namespace

LockAppWidget::LockAppWidget(QWidget* parent)
    : QWidget(parent),
      _passwordState(std::make_unique<SetupInputState>()),
      _confirmState(std::make_unique<SetupInputState>()) {
  setObjectName(u"lockAppWidget"_s);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(12);
  _column->setAlignment(Qt::AlignTop);
  _switchValue = LockAppWidgetServices::get().lockEnabled();
  rebuildRow();
  _listener = std::make_shared<ConfigListener>(this);
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->addListener(_listener);
}

LockAppWidget::~LockAppWidget() {
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->removeListener(_listener.get());
}

void LockAppWidget::load() {
  const bool value = LockAppWidgetServices::get().lockEnabled();
  if (value == _switchValue) return;
  _switchValue = value;
  rebuildRow();
}

void LockAppWidget::rebuildRow() {
  SetpCheckboxItemWidget::Options options;
  options.value = _switchValue;
  options.title = l10n().lockClient();
  options.description = l10n().lockClientDesc();
  options.onChanged = [this](bool before) { onSwitchTapped(before); };
  auto* row = new SetpCheckboxItemWidget(std::move(options), this);
  row->setObjectName(u"lockAppSwitch"_s);
  if (_row) {
    _column->replaceWidget(_row, row);
    _row->hide();
    _row->deleteLater();
  } else {
    _column->insertWidget(0, row);
  }
  _row = row;
}

void LockAppWidget::onSwitchTapped(bool before) {
  LockAppWidgetServices& s = LockAppWidgetServices::get();
  // The value names the state before the tap.
  s.track(u"设置_安全"_s, u"隐私设置_客户端锁定"_s, before ? u"开启"_s : u"关闭"_s);
  _switchValue = !before;
  if (_switchValue) {
    showInputs(true);
  } else {
    save(QString());
    showInputs(false);
  }
  rebuildRow();
}

bool LockAppWidget::canSave() const { return !_password.isEmpty() && _password == _confirmation; }

void LockAppWidget::save(const QString& password) {
  if (!password.isEmpty() && !canSave()) return;
  LockAppWidgetServices& s = LockAppWidgetServices::get();
  s.setIsUnLockNowSuccess();
  s.setLockPwd(password);
  showInputs(false);
}

void LockAppWidget::showInputs(bool shown) {
  if (shown == _inputsShown) return;
  _inputsShown = shown;
  _password.clear();
  _confirmation.clear();
  if (!shown) {
    if (_form) {
      _form->hide();
      _form->deleteLater();
    }
    _form = nullptr;
    _passwordInput = nullptr;
    _confirmInput = nullptr;
    _mismatch = nullptr;
    _save = nullptr;
    return;
  }
  _form = new QWidget(this);
  _form->setObjectName(u"lockAppForm"_s);
  auto* form = new QVBoxLayout(_form);
  form->setContentsMargins(28, 0, 0, 0);
  form->setSpacing(12);

  const auto field = [this](const QString& hint, SetupInputState* state, std::function<void(const QString&)> changed) {
    SetupInput::Options options;
    options.hintText = hint;
    options.obscure = true;
    options.canToggleObscure = true;
    options.width = kFieldWidth;
    options.maxLength = LockPasswordFilter::kMaxLength;
    options.inputFormatters = LockPasswordFilter::formatters();
    options.state = state;
    options.onChanged = std::move(changed);
    options.onFocus = [] { InputMethodUtils::setEnglishInputMethod(); };
    return options;
  };
  _passwordInput = new SetupInput(field(l10n().enterPwd(), _passwordState.get(),
                                        [this](const QString& text) {
                                          _password = text.trimmed();
                                          refreshForm();
                                        }),
                                  _form);
  _passwordInput->setObjectName(u"lockAppPassword"_s);
  form->addWidget(_passwordInput);

  auto* confirmRow = new QHBoxLayout();
  confirmRow->setSpacing(12);
  SetupInput::Options confirm = field(l10n().surePwd(), _confirmState.get(), [this](const QString& text) {
    _confirmation = text.trimmed();
    refreshForm();
  });
  // Enter in an empty field is no request to clear the lock.
  confirm.onSubmitted = [this](const QString& text) {
    if (!text.trimmed().isEmpty()) save(text.trimmed());
  };
  _confirmInput = new SetupInput(std::move(confirm), _form);
  _confirmInput->setObjectName(u"lockAppConfirm"_s);
  confirmRow->addWidget(_confirmInput);
  _mismatch = new QLabel(l10n().pwdNotMatch(), _form);
  _mismatch->setObjectName(u"lockAppMismatch"_s);
  QFont small = _mismatch->font();
  small.setPixelSize(12);
  _mismatch->setFont(small);
  QPalette red = _mismatch->palette();
  red.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().danger);
  _mismatch->setPalette(red);
  confirmRow->addWidget(_mismatch);
  confirmRow->addStretch(1);
  form->addLayout(confirmRow);

  PexaButtonOptions save;
  save.text = l10n().save();
  save.type = BtnType::primary;
  save.size = BtnSize::small;
  save.width = 112;
  save.height = 32;
  save.onTap = [this] { this->save(_password); };
  _save = new PexaButton(std::move(save), _form);
  _save->setObjectName(u"lockAppSave"_s);
  auto* saveRow = new QHBoxLayout();
  saveRow->addWidget(_save);
  saveRow->addStretch(1);
  form->addLayout(saveRow);
  _column->addWidget(_form);
  _form->show();
  refreshForm();
}

void LockAppWidget::refreshForm() {
  if (!_form) return;
  _mismatch->setVisible(!_confirmation.isEmpty() && _password != _confirmation);
  PexaButtonOptions options = _save->options();
  const bool disabled = !canSave();
  if (options.disabled == disabled) return;
  options.disabled = disabled;
  _save->setOptions(std::move(options));
}
