/*
 * Keeps a text controller, a Qt editor, two glyph buttons and the owner's affixes in step with one
 * Options value. Changed options go through setOptions(), which rebuilds the editor only when
 * multiline flips, adopts the affixes and ends in apply(), the one place that pushes options into
 * the child widgets. Text changes arrive through the controller's signal, which updates the
 * recorded text, the caret and the clear button. Focus is learnt from the editor's events in
 * eventFilter() and turned into onFocus and onBlur by setFocused(). Owner callbacks are copied
 * before they run, because they may replace the options or delete the field.
 */
#include "pexa_input.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <cmath>

#include "input/input_editor_binding_p.h"
#include "input/input_editors_p.h"
#include "input/input_glyph_button_p.h"
#include "input/text_editing_controller.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "overlay/tap_region.h"

using vn::kit::InputEditorBinding;
using vn::kit::InputGlyphButton;
using vn::kit::InputLineEdit;
using vn::kit::InputTextEdit;

namespace {

// The ring lies outside the box and keeps its space while transparent.
constexpr int kInputRing = 2;
// The box radius 6 plus the ring width 2, so that the ring's corners run parallel to the box's.
constexpr double kInputRingRadius = 8;
constexpr double kInputBoxRadius = 6;
constexpr double kInputRingOpacity = 0.3;
constexpr int kInputAffixGap = 8;
constexpr QSize kInputClearBox{16, 16};
constexpr QSize kInputRevealBox{20, 16};
constexpr int kInputDefaultWidth = 200;

// Holds the suffix: a tap on it takes the focus from the field instead of reaching the field's
// free area. In a read-only field only the suffix's own content takes taps.
class InputSuffixBox final : public QWidget {
 public:
  InputSuffixBox(PexaInput* input) : QWidget(input) {
    _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    _interaction->onTap = [input] { input->unfocus(); };
  }

  void setReadOnly(bool readOnly) { _interaction->setTakesTaps(!readOnly); }

 private:
  vn::kit::KitInteraction* _interaction = nullptr;
};

// A plain widget without a layout has no valid size hint; its current size counts then, so such an
// affix must be sized by its owner.
QSize inputHintOf(const QWidget* widget) {
  return widget->sizeHint().isValid() ? widget->sizeHint().expandedTo(widget->minimumSize()) : widget->size();
}

}  // namespace

PexaInput::PexaInput(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  // A controller made here is the field's child and is not written back to the options; one from
  // the owner keeps its own lifetime, which is why the member is a QPointer.
  _controller = _options.controller != nullptr ? _options.controller : new TextEditingController({}, this);
  connect(_controller, &TextEditingController::changed, this, &PexaInput::onControllerChanged);
  // The signal reports later changes only, so text already in the owner's controller is taken into
  // account here.
  _hasText = !_controller->text().isEmpty();
  // Nothing recorded yet (a fresh controller has no caret, -1): a first setValue puts the caret at
  // the end of its text.
  _clear = new InputGlyphButton({.icon = PexaIconData(kClearGlyph), .box = kInputClearBox,
                                 .color = &PexaThemeExtension::text5, .onTap = [this] { reset(); }},
                                this);
  _reveal = new InputGlyphButton({.icon = PexaIconData(kHiddenGlyph), .box = kInputRevealBox,
                                  .color = &PexaThemeExtension::text3,
                                  .onTap =
                                      [this] {
                                        if (!_options.canShowPassword) return;
                                        _obscured = !_obscured;
                                        apply();
                                      }},
                                 this);
  _suffixBox = new InputSuffixBox(this);
  // Presses that no child takes (the prefix, the gaps, a disabled editor) are taps on the field.
  _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = [this] {
    // The owner's onTap may delete the field. The guard is tested before any member is read again,
    // and `enabled` is read after the call, so options set by the callback already count.
    QPointer<PexaInput> alive(this);
    if (_options.onTap) {
      const std::function<void()> tap = _options.onTap;
      tap();
    }
    if (alive && _options.enabled) _editor->setFocus(Qt::MouseFocusReason);
  };
  _tapRegion = new vn::kit::TapRegion(this, {}, [this](const QPoint& at) { tapOutside(at); });
  // The buttons, the suffix box and the interaction must exist by now: adoptAffixes() and apply()
  // use them without a null check.
  buildEditor();
  adoptAffixes(nullptr, nullptr);
  apply();
}

PexaInput::~PexaInput() {
  // The editor goes before the controller that an owner may keep: nothing of it must write there.
  delete _binding;
  _binding = nullptr;
}

// Runs once from the constructor, where both pointers are still null, and again when multiline
// flips. The binding goes first, while the editor it is attached to still exists. The controller
// is left alone, so the text it holds outlasts the editor.
void PexaInput::buildEditor() {
  delete _binding;
  delete _editor;
  if (_options.multiline) {
    _editor = new InputTextEdit(this);
  } else {
    auto* line = new InputLineEdit(this);
    connect(line, &QLineEdit::returnPressed, this, [this] {
      if (!_options.onSubmitted) return;
      const std::function<void(const QString&)> submitted = _options.onSubmitted;
      submitted(text());
    });
    _editor = line;
  }
  // setFocus() on the field lands in the editor, so the focus events go there too and the field
  // sees them only through the event filter.
  setFocusProxy(_editor);
  _editor->installEventFilter(this);
  _binding = new InputEditorBinding(_editor, _controller, _editor);
  _binding->onUserChanged = [this](const QString& value) {
    if (!_options.onChanged) return;
    const std::function<void(const QString&)> changed = _options.onChanged;
    changed(value);
  };
  // A child created after its parent was shown stays hidden until it is shown itself, which is the
  // case on a rebuild.
  _editor->show();
}

void PexaInput::setOptions(Options options) {
  // Remembered before the options are overwritten, so that adoptAffixes() can tell which widgets
  // were replaced.
  QWidget* oldPrefix = _options.prefix;
  QWidget* oldSuffix = _options.suffix;
  const bool multilineChanged = options.multiline != _options.multiline;
  // The controller's listeners stay where they were made.
  options.controller = _options.controller;
  _options = std::move(options);
  if (multilineChanged) buildEditor();
  adoptAffixes(oldPrefix, oldSuffix);
  apply();
}

// Deletes an affix that the new options no longer name in the same slot, and keeps one that is
// passed again. A widget must therefore not change from prefix to suffix or back: it would be
// deleted as the old one.
void PexaInput::adoptAffixes(QWidget* oldPrefix, QWidget* oldSuffix) {
  if (oldPrefix != nullptr && oldPrefix != _options.prefix) delete oldPrefix;
  if (oldSuffix != nullptr && oldSuffix != _options.suffix) delete oldSuffix;
  if (_options.prefix != nullptr) {
    _options.prefix->setParent(this);
    _options.prefix->show();
  }
  if (_options.suffix != nullptr) {
    _options.suffix->setParent(_suffixBox);
    _options.suffix->move(0, 0);
    _options.suffix->show();
  }
  _suffixBox->setVisible(_options.suffix != nullptr);
}

void PexaInput::apply() {
  setSizePolicy(_options.width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  static_cast<InputSuffixBox*>(_suffixBox)->setReadOnly(_options.readOnly);
  // Only the horizontal part is taken; a value without one, such as Qt::AlignVCenter alone, falls
  // back to left.
  Qt::Alignment align = _options.textAlign & Qt::AlignHorizontal_Mask;
  if (align == 0) align = Qt::AlignLeft;
  if (auto* line = qobject_cast<InputLineEdit*>(_editor)) {
    line->setEchoMode(_options.isPassword && _obscured ? QLineEdit::Password : QLineEdit::Normal);
    line->setReadOnly(_options.readOnly);
    line->setAlignment(align | Qt::AlignVCenter);
  } else if (auto* area = qobject_cast<InputTextEdit*>(_editor)) {
    area->setReadOnly(_options.readOnly);
    QTextOption option = area->document()->defaultTextOption();
    option.setAlignment(align);
    area->document()->setDefaultTextOption(option);
  }
  _editor->setEnabled(_options.enabled);
  _editor->setInputMethodHints(_options.keyboardType);
  _binding->setRules({.singleLine = !_options.multiline,
                      .formatters = _options.inputFormatters,
                      .maxLength = _options.maxLength});
  // The glyph tells the present state, hidden or shown, and not what a tap would do.
  _reveal->setIcon(PexaIconData(_obscured ? kHiddenGlyph : kShownGlyph));
  _reveal->setVisible(revealShown());
  _clear->setVisible(clearShown());
  // Disabling a focused editor may already have sent a focus-out; setFocused() then returns at
  // once and onBlur is not called twice.
  if (!_options.enabled) setFocused(false);
  applyLook();
  updateGeometry();
  // Needed besides resizeEvent(): new insets, affixes or buttons move the children even when the
  // field keeps its size.
  placeChildren();
  update();
}

void PexaInput::applyLook() {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const bool disabledLook = showsDisabledLook();
  const QColor textColor = disabledLook ? theme.text5 : theme.text1;
  QPalette palette = _editor->palette();
  // All three groups get the same colours, otherwise Qt would take its own disabled or inactive
  // ones. The transparent background lets the box painted by the field show through.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, textColor);
    palette.setColor(group, QPalette::Base, Qt::transparent);
    palette.setColor(group, QPalette::Window, Qt::transparent);
  }
  _editor->setPalette(palette);
  _editor->setFont(vn::kit::font(this, _options.fontSize));
  // Three cases: forbidden with the disabled look, a plain arrow when disabled without that look,
  // and the text cursor when enabled.
  _editor->setCursor(disabledLook ? Qt::ForbiddenCursor : _options.enabled ? Qt::IBeamCursor : Qt::ArrowCursor);
  setCursor(disabledLook ? Qt::ForbiddenCursor : Qt::ArrowCursor);
  const vn::kit::InputHint hint{.text = _options.placeholder.value_or(QString()),
                                .font = vn::kit::font(this, _options.placeholderFontSize),
                                .color = disabledLook ? theme.text5 : _options.placeholderColor.value_or(theme.text3)};
  if (auto* line = qobject_cast<InputLineEdit*>(_editor)) line->setHint(hint);
  if (auto* area = qobject_cast<InputTextEdit*>(_editor)) area->setHint(hint);
}

QMarginsF PexaInput::insets() const {
  return _options.insets.value_or(InputSizeMetrics::of(_options.size).insets);
}

double PexaInput::boxHeight() const { return _options.height.value_or(InputSizeMetrics::of(_options.size).boxHeight); }

QRect PexaInput::boxRect() const { return rect().adjusted(kInputRing, kInputRing, -kInputRing, -kInputRing); }

// The ring is added on both sides: with the size `largest` and no width the hint is 204 by 48
// around a box of 200 by 44. Fractions round up, so a height of 35.5 gives 36 + 4 = 40.
QSize PexaInput::sizeHint() const {
  const int width = _options.width ? int(std::ceil(*_options.width)) : kInputDefaultWidth;
  return {width + 2 * kInputRing, int(std::ceil(boxHeight())) + 2 * kInputRing};
}

QSize PexaInput::minimumSizeHint() const {
  if (_options.width) return sizeHint();
  return {2 * kInputRing + 40, sizeHint().height()};
}

// Works inwards from both ends: prefix on the left; suffix, show-password button and clear button
// from the right; the editor gets what remains. The outermost item on each side stands at the
// inset, and further ones follow at the affix gap.
void PexaInput::placeChildren() {
  const QRect box = boxRect();
  const QMarginsF pad = insets();
  const int insetLeft = qRound(pad.left());
  const int insetRight = qRound(pad.right());
  auto place = [&box, this](QWidget* widget, int x, QSize size) {
    // Multi-line fields keep their affixes and buttons at the top of the box; otherwise they are
    // centred in its height.
    const int y = _options.multiline ? box.top() : box.top() + (box.height() - size.height()) / 2;
    widget->setGeometry(x, y, size.width(), size.height());
  };
  int left = box.left();
  // QRect::right() is the last pixel inside, so one is added to get the edge that widths are
  // subtracted from.
  int right = box.right() + 1;
  if (_options.prefix != nullptr) {
    left += insetLeft;
    const QSize size = inputHintOf(_options.prefix);
    place(_options.prefix, left, size);
    left += size.width();
  }
  if (QWidget* suffix = _options.suffix) {
    right -= insetRight;
    const QSize size = inputHintOf(suffix);
    // The suffix fills its box from the corner; only the box is placed in the field's coordinates.
    suffix->setGeometry(QRect(QPoint(0, 0), size));
    place(_suffixBox, right - size.width(), size);
    right -= size.width();
  }
  if (revealShown()) {
    right -= _options.suffix != nullptr ? kInputAffixGap : insetRight;
    place(_reveal, right - kInputRevealBox.width(), kInputRevealBox);
    right -= kInputRevealBox.width();
  }
  if (clearShown()) {
    right -= revealShown() || _options.suffix != nullptr ? kInputAffixGap : insetRight;
    place(_clear, right - kInputClearBox.width(), kInputClearBox);
    right -= kInputClearBox.width();
  }
  // Example: a 204 by 48 field of size `largest` with only the clear button has left 2 and right
  // 202. The button takes 174..190, leaving right at 174, so the editor starts at 2 + 12 = 14 and
  // is 174 - 2 - 12 - 8 = 152 wide. The maximum with 0 covers a box too small for its content.
  const int padLeft = _options.prefix != nullptr ? kInputAffixGap : insetLeft;
  const bool tight = clearShown() || revealShown() || _options.suffix != nullptr;
  const int padRight = tight ? kInputAffixGap : insetRight;
  const int top = qRound(_options.insetTop.value_or(pad.top()));
  const int bottom = qRound(pad.bottom());
  _editor->setGeometry(left + padLeft, box.top() + top, std::max(0, right - left - padLeft - padRight),
                       std::max(0, box.height() - top - bottom));
}

void PexaInput::resizeEvent(QResizeEvent*) { placeChildren(); }

void PexaInput::changeEvent(QEvent* event) {
  // A theme switch gives the root a new palette and font: the editor's colours are redone.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) applyLook();
  QWidget::changeEvent(event);
}

void PexaInput::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_shownOnce) return;
  // Set on the first show whatever the options say: showing the field again takes no focus, and
  // neither does turning autofocus on later.
  _shownOnce = true;
  if (_options.autofocus && _options.enabled) _editor->setFocus(Qt::OtherFocusReason);
}

void PexaInput::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const bool disabledLook = showsDisabledLook();
  const QRectF box(boxRect());
  if (disabledLook) {
    vn::kit::fillRoundedRect(painter, box, kInputBoxRadius, theme.fill2);
  } else if (_options.bgColor) {
    vn::kit::fillRoundedRect(painter, box, kInputBoxRadius, *_options.bgColor);
  }
  // The border goes by precedence: disabled look, focus, hover, then the resting colour. A focused
  // field thus keeps its focus border under the mouse.
  QColor border = _options.borderColor.value_or(theme.border2);
  if (disabledLook) {
    border = theme.border2;
  } else if (_focused) {
    border = _options.focusBorderColor.value_or(theme.primary);
  } else if (isHovered()) {
    border = _options.hoverBorderColor.value_or(theme.primary);
  }
  vn::kit::strokeRoundedRect(painter, box, kInputBoxRadius, border, 1);
  if (_focused && !disabledLook) {
    QColor ring = _options.focusShadowColor.value_or(theme.primary);
    // Replaces the alpha of the colour, including that of a focusShadowColor given by the owner.
    ring.setAlphaF(kInputRingOpacity);
    vn::kit::strokeRoundedRect(painter, QRectF(rect()), kInputRingRadius, ring, kInputRing);
  }
}

bool PexaInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (event->type() == QEvent::FocusIn && !_options.enabled) {
      // Qt lets code focus a disabled proxy; a disabled field takes no focus at all.
      _editor->clearFocus();
      return false;
    }
    // Another window taking the keyboard for a while does not move the focus; the window coming
    // back gives it to the field that had it (or was given it meanwhile).
    const bool windowSwitch = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    const bool in = event->type() == QEvent::FocusIn;
    // Leaving for another window or a popup is ignored, so `_focused` stays true and onBlur is
    // silent; the return is then no change either. Only a field that was given the focus meanwhile
    // reports it on return.
    if (!windowSwitch || (in && !_focused)) setFocused(in);
  }
  return QWidget::eventFilter(watched, event);
}

void PexaInput::setFocused(bool focused) {
  if (_focused == focused) return;
  // Set before the callback, so that isFocused() already gives the new state there and a nested
  // call with the same value ends at once.
  _focused = focused;
  update();
  const std::function<void()> report = focused ? _options.onFocus : _options.onBlur;
  if (report) report();
}

void PexaInput::tapOutside(const QPoint& globalPosition) {
  if (!_focused) return;
  // Giving up the focus can run onBlur, and that may delete the field before onTapOutside gets its
  // turn.
  QPointer<PexaInput> alive(this);
  unfocus();
  if (alive && _options.onTapOutside) {
    const std::function<void(const QPoint&)> outside = _options.onTapOutside;
    outside(globalPosition);
  }
}

void PexaInput::onControllerChanged() {
  if (!_controller) return;
  const TextEditingValue& value = _controller->value();
  // Read before `_hasText` changes, since clearShown() depends on it. The row is laid out again
  // only when the button appears or goes, not on every keystroke.
  const bool clearBefore = clearShown();
  _hasText = !value.text.isEmpty();
  _lastValue = value.text;
  _cursor = value.selectionBase;
  if (clearShown() != clearBefore) {
    _clear->setVisible(clearShown());
    placeChildren();
  }
  update();
}

bool PexaInput::isHovered() const { return !_options.ignoreHover && _interaction->hovered(); }

QString PexaInput::text() const { return _controller ? _controller->text() : QString(); }

QLineEdit* PexaInput::lineEdit() const { return qobject_cast<QLineEdit*>(_editor); }

QPlainTextEdit* PexaInput::textEdit() const { return qobject_cast<QPlainTextEdit*>(_editor); }

// isVisibleTo() ignores whether the field itself is on screen, so the answer also holds before the
// first show.
QWidget* PexaInput::clearButton() const { return _clear->isVisibleTo(this) ? _clear : nullptr; }

QWidget* PexaInput::passwordButton() const { return _reveal->isVisibleTo(this) ? _reveal : nullptr; }

void PexaInput::setValue(const QString& text) {
  if (!_controller) return;
  // What was recorded before this change: the change below records again at once.
  const int m = int(_lastValue.size());
  const int c = _cursor;
  _controller->setText(text);
  const int n = int(text.size());
  // Example: caret 2 in "abcd", new text "abcdef": 2 + 6 - 4 = 4, still two from the end. A caret
  // equal to the new length stays at the end: caret 3 in five units, new length 3, gives 3 and not
  // 1. The clamp catches a text that shrank past the caret.
  const int caret = c == n ? n : std::clamp(c + n - m, 0, n);
  _lastValue = text;
  _cursor = caret;
  _controller->setValue(TextEditingValue::collapsed(text, caret));
}

// While onChanged runs, text() still gives the old text, and whatever the handler puts into the
// controller is cleared afterwards. The handler may also destroy the field or the controller,
// hence both tests.
void PexaInput::reset() {
  QPointer<PexaInput> alive(this);
  if (_options.onChanged) {
    const std::function<void(const QString&)> changed = _options.onChanged;
    changed(QString());
  }
  if (alive && _controller) _controller->clear();
}

// The flag is kept for any field but masks text only together with `isPassword`, so it can be set
// ahead of that option.
void PexaInput::setObscured(bool obscured) {
  if (_obscured == obscured) return;
  _obscured = obscured;
  apply();
}

// Changes no state itself: the focus-out event sent by clearFocus() reaches eventFilter(), which
// turns `_focused` off and has onBlur called.
void PexaInput::unfocus() {
  if (_editor->hasFocus()) _editor->clearFocus();
}
