#include "setup_input.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "icon/glyph_icon.h"
#include "input/pexa_input.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"

namespace {

constexpr double kPrefixIconSize = 16;

}  // namespace

// --- SetupInputState

bool SetupInputState::onScreen() const { return _input && _input->isVisible(); }

void SetupInputState::setValue(const QString& text) {
  if (onScreen()) _input->field()->setValue(text);
}

void SetupInputState::setObscureText(bool obscure) {
  if (_input) _input->field()->setObscured(obscure);
}

bool SetupInputState::getObscureText() const { return !onScreen() || _input->field()->isObscured(); }

void SetupInputState::unfocus() {
  if (_input) _input->field()->unfocus();
}

// --- SetupInput

SetupInput::SetupInput(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(_options.width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  PexaInput::Options field;
  // Options that never change with a rebuild go in once; applyField gives the rest.
  if (_options.prefixIcon) {
    field.prefix = new GlyphIcon({.icon = *_options.prefixIcon,
                                  .size = kPrefixIconSize,
                                  .themeColor = [](const PexaThemeExtension& theme) { return theme.text3; }});
  }
  field.suffix = _options.suffix;
  field.controller = _options.controller;
  _field = new PexaInput(std::move(field), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_field);
  setFocusProxy(_field);
  _field->editor()->installEventFilter(this);
  applyField();
  if (_options.state != nullptr) _options.state->_input = this;
}

SetupInput::~SetupInput() {
  // The caller hears nothing from a cell that is going away.
  PexaInput::Options quiet = _field->options();
  quiet.onFocus = nullptr;
  quiet.onBlur = nullptr;
  quiet.onChanged = nullptr;
  quiet.onTap = nullptr;
  quiet.onSubmitted = nullptr;
  _field->setOptions(std::move(quiet));
  _field->unfocus();
}

QString SetupInput::text() const { return _field->text(); }

void SetupInput::applyField() {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  _background = theme.bg2.rgba();
  PexaInput::Options field = _field->options();
  field.placeholder = _options.hintText;
  field.isPassword = _options.obscure;
  field.showPasswordButton = _options.canToggleObscure;
  // A disabled cell is inert: its eye reveals nothing either.
  field.canShowPassword = _options.canToggleObscure && _options.enabled;
  field.readOnly = _options.readOnly;
  field.enabled = _options.enabled;
  field.enabledStyle = _options.disabledLook;
  field.autofocus = false;
  field.showClear = false;
  field.multiline = false;
  field.width = _options.width;
  field.maxLength = _options.maxLength;
  field.keyboardType = _options.keyboardType;
  field.inputFormatters = _options.inputFormatters;
  field.onChanged = _options.onChanged;
  field.onSubmitted = _options.onSubmitted;
  field.onFocus = [this] { report(_options.onFocus); };
  field.onBlur = [this] { report(_options.onBlur); };
  field.onTap = [this] {
    if (_options.enabled) report(_options.onTap);
  };
  field.borderColor = theme.border2;
  field.hoverBorderColor = QColor::fromRgba(kActiveBorder);
  field.focusBorderColor = QColor::fromRgba(kActiveBorder);
  field.bgColor = theme.bg2;
  field.size = _options.size;
  field.ignoreHover = _options.noHoverEffect;
  field.textAlign = Qt::AlignLeading;
  _field->setOptions(std::move(field));
}

void SetupInput::report(const std::function<void()>& callback) const {
  if (!callback) return;
  const std::function<void()> call = callback;
  call();
}

bool SetupInput::event(QEvent* event) {
  // The idle fill is the page's background of the theme in force: a theme switch repaints the
  // window, and a cell built before it had a window finds its theme once placed.
  const QEvent::Type type = event->type();
  if ((type == QEvent::PaletteChange || type == QEvent::ParentChange || type == QEvent::Show) &&
      _field != nullptr && vn::kit::theme(this).bg2.rgba() != _background) {
    applyField();
  }
  return QWidget::event(event);
}

bool SetupInput::eventFilter(QObject* watched, QEvent* event) {
  // The kit field reports taps on its free area only; a tap on the text is a tap on the input too
  // (a read-only selector opens its menu from anywhere on it).
  if (watched == _field->editor() && _options.enabled) {
    if (event->type() == QEvent::MouseButtonPress) {
      _pressedOnText = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease && _pressedOnText) {
      _pressedOnText = false;
      const auto* release = static_cast<QMouseEvent*>(event);
      if (release->button() == Qt::LeftButton && _field->editor()->rect().contains(release->position().toPoint())) {
        report(_options.onTap);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
