#include "plugin_text_field.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "kit/kit_theme.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSubmitGlyph = 59173;

// The round submit button inside the input.
class SubmitCircle final : public QWidget {
 public:
  SubmitCircle(std::function<bool()> enabled, QWidget* parent) : QWidget(parent), _enabled(std::move(enabled)) {
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    setObjectName(u"pluginTextFieldSubmit"_s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& palette = vn::kit::theme(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.bg2);
    painter.drawEllipse(rect());
    PexaIconFonts::paint(painter, QRectF(6, 6, 12, 12), PexaIconData(kSubmitGlyph),
                         _enabled() ? palette.text1 : palette.text4);
  }

 private:
  std::function<bool()> _enabled;
};

}  // namespace

PluginTextField::PluginTextField(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  _label = new QLabel(this);
  _label->setMaximumWidth(328);
  _label->setObjectName(u"pluginTextFieldLabel"_s);
  column->addWidget(_label, 0, Qt::AlignLeft);

  _errorLine = new QWidget(this);
  _errorLine->setMaximumWidth(340);
  auto* errorRow = new QHBoxLayout(_errorLine);
  errorRow->setContentsMargins(0, 0, 0, 0);
  _error = new QLabel(_errorLine);
  _error->setObjectName(u"pluginTextFieldError"_s);
  _hintLink = new QLabel(_errorLine);
  _hintLink->setObjectName(u"pluginTextFieldHint"_s);
  _hintLink->setCursor(Qt::PointingHandCursor);
  _hintLink->installEventFilter(this);
  errorRow->addWidget(_error);
  errorRow->addWidget(_hintLink);
  errorRow->addStretch(1);
  column->addWidget(_errorLine, 0, Qt::AlignLeft);

  PexaInput::Options input;
  input.controller = _options.controller;
  input.isPassword = _options.isPassword;
  input.maxLength = 30;
  input.height = 48;
  input.width = 328;
  input.size = InputSize::largest;
  input.insets = QMarginsF(12, 8, 12, 8);
  input.inputFormatters = _options.inputFormatters.value_or(InputFormat::getFormatterByType(InputType::denyEmoj));
  input.onSubmitted = [this](const QString&) {
    if (_options.onSubmit) _options.onSubmit(text());
  };
  input.onFocus = [this] {
    if (_options.onFocusChanged) _options.onFocusChanged(true);
  };
  input.onBlur = [this] {
    if (_options.onFocusChanged) _options.onFocusChanged(false);
  };
  _submit = new SubmitCircle([this] { return _options.submitEnabled; }, nullptr);
  _submit->installEventFilter(this);
  input.suffix = _submit;
  _input = new PexaInput(std::move(input), this);
  _input->setFixedHeight(48 + 4);
  column->addWidget(_input, 0, Qt::AlignLeft);
  apply();
}

PluginTextField::~PluginTextField() = default;

void PluginTextField::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

void PluginTextField::apply() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool hasLabel = _options.labelText && !_options.labelText->isEmpty();
  _label->setVisible(hasLabel);
  _label->setText(hasLabel ? *_options.labelText : QString());
  const bool hasError = _options.errorText && !_options.errorText->isEmpty();
  _errorLine->setFixedHeight(hasError ? 20 : 0);
  _error->setText(_options.errorText.value_or(QString()));
  _error->setStyleSheet(u"color: #DD3A5F; font-size: 14px;"_s);
  const bool hasHint = _options.hintTips && !_options.hintTips->isEmpty();
  _hintLink->setVisible(hasHint);
  _hintLink->setText(_hintShown ? texts.hideHint() : texts.showHint());
  _hintLink->setStyleSheet(u"color: #3773F5; font-size: 14px;"_s);
  PexaInput::Options input = _input->options();
  input.placeholder = _options.hintText;
  input.isPassword = _options.isPassword;
  input.bgColor = vn::kit::theme(this).bg2;
  if (input.bgColor) input.bgColor->setAlphaF(0.2);
  _input->setOptions(std::move(input));
  _submit->setVisible(_options.showSubmitButton);
  _submit->update();
}

QString PluginTextField::text() const { return _input->text(); }

void PluginTextField::submit() {
  if (_options.submitEnabled && _options.onSubmit) _options.onSubmit(text());
}

bool PluginTextField::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == _submit) {
      submit();
      return true;
    }
    if (watched == _hintLink) {
      _hintShown = !_hintShown;
      apply();
      if (_options.onHintToggle) _options.onHintToggle(_hintShown);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
