#include "fastcode_vicode_input.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "app_localizations.h"
#include "fc_noborder_input.h"
#include "home_console.h"
#include "home_fc_control_view_model.h"
#include "home_view_model.h"
#include "input_method_utils.h"
#include "l10n.h"
#include "pexa_router_delegate.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "shortcut/shortcut_blocker.h"
#include "shortcut/shortcut_rule.h"
#include "tab_enter_blocker.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;
namespace control = ExtensionHomeFcControllViewModel;

FastcodeVicodeInput::FastcodeVicodeInput(HomeViewModel& vm, QWidget* parent) : QWidget(parent), _vm(&vm) {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  setAttribute(Qt::WA_Hover);
  setFixedSize(kFastcodeWidth + kSeparatorWidth + kVicodeWidth + 2 + 2 * kGlow, kFieldHeight + 2 + 2 * kGlow);

  FcInputWithNoBorder::Options id;
  id.hintText = texts.homeInputFastcode();
  id.autofocus = true;
  id.width = kFastcodeWidth;
  id.keyboardType = Qt::ImhDigitsOnly;
  id.onChanged = [this](const QString& raw) {
    if (!_vm) return;
    control::updateInputFastcode(*_vm, raw);
    _fastcode->setValue(_vm->inputFastcodeShow);
  };
  id.onFocus = [this] {
    setBoxFocus(true);
    if (_vm && !_vm->inputFastcodeShow.isEmpty()) _fastcode->setValue(_vm->inputFastcodeShow);
  };
  id.onBlur = [this] { onFieldBlur(); };
  _fastcode = new FcInputWithNoBorder(std::move(id), this);
  _fastcode->setObjectName(u"fastcodeInput"_s);

  FcInputWithNoBorder::Options code;
  code.hintText = texts.input_verify_code();
  code.showObscureToggle = true;
  code.width = kVicodeWidth;
  code.maxLength = 8;
  code.inputFormatters = InputFormat::getFormatterByType(InputType::onlyPwd);
  code.onChanged = [this](const QString& text) {
    if (_vm) control::updateInputViCode(*_vm, text);
  };
  code.onFocus = [this] { setBoxFocus(true); };
  code.onBlur = [this] { onFieldBlur(); };
  _vicode = new FcInputWithNoBorder(std::move(code), this);
  _vicode->setObjectName(u"vicodeInput"_s);

  TabEnterBlocker::Options idKeys;
  idKeys.handleEnter = true;
  idKeys.onTab = [this] { _vicode->focusText(); };
  idKeys.onEnter = [this] {
    if (onSubmit) onSubmit(_vm ? _vm->inputViCode : QString());
  };
  _fastcodeKeys = new TabEnterBlocker(_fastcode, std::move(idKeys));

  ShortcutBlocker::Options undo;
  undo.child = _vicode;
  undo.rules = ShortcutRule::undoRules();
  auto* noUndo = new ShortcutBlocker(std::move(undo));
  TabEnterBlocker::Options codeKeys;
  codeKeys.handleEnter = true;
  codeKeys.onTab = [this] { focusAfterVicode(); };
  codeKeys.onEnter = [this] { submitFromVicode(); };
  _vicodeKeys = new TabEnterBlocker(noUndo, std::move(codeKeys));

  _separator = new QLabel(u"-"_s);
  _separator->setObjectName(u"fastcodeSeparator"_s);
  _separator->setFixedSize(kSeparatorWidth, kFieldHeight);
  _separator->setAlignment(Qt::AlignCenter);
  QPalette separatorColours = _separator->palette();
  separatorColours.setColor(QPalette::WindowText, palette.text4);
  _separator->setPalette(separatorColours);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kGlow + 1, kGlow + 1, kGlow + 1, kGlow + 1);
  row->setSpacing(0);
  row->addWidget(_fastcodeKeys);
  row->addWidget(_separator);
  row->addWidget(_vicodeKeys);

  // Entering the home page gives the ID field the focus.
  PexaRouterDelegate::registerInRouteCallback(u"/home"_s, this, [self = QPointer<FastcodeVicodeInput>(this)](
                                                                    const PexaNavigatorKeyPtr&, const QVariant&) {
    if (self) self->focusFastcodeLater();
  });
  NavigationViewModel::addListener(this);
  connect(&vm, &HomeViewModel::changed, this, &FastcodeVicodeInput::onViewModelChanged);
  onViewModelChanged();
}

FastcodeVicodeInput::~FastcodeVicodeInput() { PexaRouterDelegate::removeInRouteCallback(u"/home"_s, this); }

QRect FastcodeVicodeInput::boxRect() const { return rect().adjusted(kGlow, kGlow, -kGlow, -kGlow); }

QColor FastcodeVicodeInput::borderColor() const {
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  return _isFocused || _isHovered ? palette.primary : palette.border2;
}

void FastcodeVicodeInput::setBoxFocus(bool value) {
  if (value == _isFocused) return;
  _isFocused = value;
  InputMethodUtils::changeFocus(value);
  update();
}

void FastcodeVicodeInput::setHover(bool value) {
  if (value == _isHovered) return;
  _isHovered = value;
  update();
}

bool FastcodeVicodeInput::fieldHasFocus() const { return _fastcode->textHasFocus() || _vicode->textHasFocus(); }

void FastcodeVicodeInput::onFieldBlur() { setBoxFocus(fieldHasFocus()); }

void FastcodeVicodeInput::focusFastcodeLater() {
  QTimer::singleShot(0, this, [this] { _fastcode->focusText(); });
}

void FastcodeVicodeInput::callbackMainNavigatioChange(DestinationHandlerType type) {
  if (type == DestinationHandlerType::home) focusFastcodeLater();
}

void FastcodeVicodeInput::submitFromVicode() {
  const qint64 now = vn::toolkit::monotonicMs();
  if (_lastEnterTime && now - *_lastEnterTime <= 1000) {
    vn::home::consolePrint(u"[createSubWindow] not clickable"_s);
    return;
  }
  _lastEnterTime = now;
  if (onSubmit) onSubmit(_vm ? _vm->inputViCode : QString());
}

void FastcodeVicodeInput::focusAfterVicode() {
  QWidget* next = _vicode->lineEdit()->nextInFocusChain();
  while (next && next != _vicode->lineEdit()) {
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) && !isAncestorOf(next)) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
    next = next->nextInFocusChain();
  }
  _vicode->lineEdit()->clearFocus();
}

void FastcodeVicodeInput::onViewModelChanged() {
  if (!_vm) return;
  HomeViewModel& vm = *_vm;
  if (vm.tappedHistoryRecord) {
    const QString code = vm.tappedHistoryRecord->visitCode;
    vm.tappedHistoryRecord.reset();
    QTimer::singleShot(0, this, [this, code] {
      if (!_vm) return;
      _fastcode->setValue(_vm->inputFastcodeShow);
      _vicode->setValue(code);
    });
  }
  if (vm.resetFcInput()) {
    vm.setResetFcInput(false);
    vm.inputFastcodeShow.clear();
    _fastcode->lineEdit()->clearFocus();
    _vicode->lineEdit()->clearFocus();
    clearFocus();
    setBoxFocus(false);
    QTimer::singleShot(0, this, [this] {
      _fastcode->setValue(QString());
      _vicode->setValue(QString());
    });
  }
}

void FastcodeVicodeInput::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (_isFocused) {
    QColor glow = palette.primaryLight;
    painter.setPen(QPen(glow, kGlow * 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, kRadius, kRadius);
  }
  painter.setPen(QPen(borderColor(), 1));
  painter.setBrush(palette.bg1);
  painter.drawRoundedRect(box, kRadius, kRadius);
}

void FastcodeVicodeInput::enterEvent(QEnterEvent* event) {
  setHover(true);
  QWidget::enterEvent(event);
}

void FastcodeVicodeInput::leaveEvent(QEvent* event) {
  setHover(false);
  QWidget::leaveEvent(event);
}

void FastcodeVicodeInput::mousePressEvent(QMouseEvent* event) {
  setBoxFocus(true);
  QWidget::mousePressEvent(event);
}
