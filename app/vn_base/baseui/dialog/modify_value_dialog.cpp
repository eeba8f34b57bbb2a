#include "dialog/modify_value_dialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "accurate_length_limiting_text_input_formatter.h"
#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/modify_value_dialog_host_p.h"
#include "dialog/pexa_alert_dialog.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "kit/kit_router.h"
#include "kit/kit_text.h"
#include "l10n.h"

namespace vn::kit {

namespace {

PexaButtonOptions rowButton(const QString& text, BtnType type, bool disabled, std::function<void()> onTap) {
  return {.showFocusRing = false, .height = 44, .text = text, .textColor = Qt::white, .radius = 6,
          .size = BtnSize::middle, .type = type, .onTap = std::move(onTap), .disabled = disabled};
}

}  // namespace

ModifyValueDialogHost::ModifyValueDialogHost(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _value(_options.initialValue) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  const AppLocalizations& texts = getLocalizations(parent);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The field rejects emoji first, then keeps at most limitCount code points.
  InputFormatters formatters;
  formatters.append(InputFormat::getFormatterByType(InputType::denyEmoj).first());
  formatters.append(std::make_shared<AccurateLengthLimitingTextInputFormatter>(_options.limitCount));
  _field = new PexaInput({.placeholder = _options.hintText.value_or(QString()),
                          .showClear = false,
                          .inputFormatters = formatters,
                          .onChanged = [this](const QString& text) { onChanged(text); },
                          .onSubmitted =
                              [this](const QString&) {
                                // Enter follows Save: nothing while Save is disabled.
                                if (saveEnabled()) saveStep();
                              },
                          .size = InputSize::larger},
                         body);
  column->addWidget(_field);
  _errorLine = new KitText({.style = {.size = 12}}, body);
  _errorLine->setContentsMargins(2, 2, 0, 4);
  column->addWidget(_errorLine);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addStretch(1);
  _cancel = new PexaButton(rowButton(texts.cancel(), BtnType::general, false, [this] { popKitRoute(this); }), body);
  row->addWidget(_cancel);
  row->addSpacing(8);
  _save = new PexaButton(rowButton(texts.save(), BtnType::primary, !saveEnabled(), [this] { saveStep(); }), body);
  row->addWidget(_save);
  column->addLayout(row);
  column->addSpacing(16);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _dialog = new PexaAlertDialog(
      {.context = this, .title = _options.title, .showCloseButton = true, .isRouterMode = true, .bodyWidget = body,
       .showFooter = false},
      this);
  layout->addWidget(_dialog);
  applyState();
}

ModifyValueDialogHost::~ModifyValueDialogHost() = default;

bool ModifyValueDialogHost::saveEnabled() const { return _options.allowEmpty || !_value.isEmpty(); }

void ModifyValueDialogHost::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_started) return;
  _started = true;
  // The field takes the initial value once it has been drawn.
  QPointer<ModifyValueDialogHost> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->_field->setValue(self->_options.initialValue);
  });
}

void ModifyValueDialogHost::onChanged(const QString& text) {
  _value = text.trimmed();
  applyState();
}

void ModifyValueDialogHost::saveStep() {
  if (!_options.save) return;
  QPointer<ModifyValueDialogHost> self(this);
  const ModifyValueSaveAction save = _options.save;
  save(_value, [self](ModifyValueCompletion completion) {
    if (self) self->complete(completion);
  });
}

void ModifyValueDialogHost::complete(const ModifyValueCompletion& completion) {
  if (!completion.error.isEmpty()) {
    _error = completion.error;
    applyState();
  }
  if (completion.hideDialog) popKitRoute(this);
}

void ModifyValueDialogHost::applyState() {
  PexaButtonOptions save = _save->options();
  save.disabled = !saveEnabled();
  _save->setOptions(std::move(save));
  KitText::Options line = _errorLine->options();
  line.text = _error;
  // An empty error is drawn fully transparent, so the line keeps its height.
  line.style.color = _error.isEmpty() ? std::optional<QColor>(Qt::transparent) : std::nullopt;
  line.colorRole = &PexaThemeExtension::danger;
  _errorLine->setOptions(std::move(line));
  _errorLine->setMinimumHeight(int(std::ceil(_errorLine->options().style.lineHeight(_errorLine))) + 6);
}

}  // namespace vn::kit

QCoro::Task<> showModifyValueDialog(ModifyValueSaveAction save, const QWidget* context, const QString& value,
                                    const QString& title, ModifyValueDialogOptions options) {
  vn::kit::ModifyValueDialogHost::Options host{.title = title,
                                               .hintText = options.hintText,
                                               .initialValue = value,
                                               .save = std::move(save),
                                               .allowEmpty = options.allowEmpty,
                                               .limitCount = options.limitCount};
  // GCC 12 destroys temporaries of a co_await expression twice: the task is a local first.
  vn::kit::KitRouter::Builder builder = [host](QWidget* parent) { return new vn::kit::ModifyValueDialogHost(host, parent); };
  QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(builder), context, {.barrierDismissible = false});
  co_await std::move(shown);
}
