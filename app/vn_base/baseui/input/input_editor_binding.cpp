/*
 * Keeps a text editor and a TextEditingController in step. A user's edit arrives as an editor
 * signal, passes apply(), is written back to the editor if the rules changed it, and then goes to
 * the controller; a change made on the controller goes straight to the editor. Both directions can
 * trigger signals of their own, so _writing and _syncing mark the binding's own writes and the
 * handlers ignore those echoes. Input-method events pass through eventFilter(), which tracks
 * whether a composition is open.
 */
#include "input_editor_binding_p.h"

#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

#include "input/input_editors_p.h"
#include "input/length_limiting_text_input_formatter.h"
#include "input/text_editing_controller.h"

namespace vn::kit {

namespace {

// The value with its line breaks removed; offsets move left by the breaks before them.
TextEditingValue withoutInputLineBreaks(const TextEditingValue& value) {
  if (!value.text.contains(u'\n') && !value.text.contains(u'\r')) return value;
  // In "a\nb" the offset 2 becomes 1. A negative offset means no position and stays as it is;
  // "\r\n" counts as two breaks.
  auto moved = [&value](int offset) {
    if (offset < 0) return offset;
    int removed = 0;
    for (int i = 0; i < offset && i < value.text.size(); ++i) {
      const QChar c = value.text.at(i);
      if (c == u'\n' || c == u'\r') ++removed;
    }
    return offset - removed;
  };
  TextEditingValue result = value;
  result.text.remove(u'\n').remove(u'\r');
  result.selectionBase = moved(value.selectionBase);
  result.selectionExtent = moved(value.selectionExtent);
  result.composingStart = moved(value.composingStart);
  result.composingEnd = moved(value.composingEnd);
  return result;
}

}  // namespace

InputEditorBinding::InputEditorBinding(QWidget* editor, TextEditingController* controller, QObject* parent)
    : QObject(parent), _editor(editor), _controller(controller) {
  _line = qobject_cast<QLineEdit*>(editor);
  _text = qobject_cast<QPlainTextEdit*>(editor);
  editor->installEventFilter(this);
  if (_line != nullptr) {
    connect(_line, &QLineEdit::textEdited, this, &InputEditorBinding::userEdited);
    connect(_line, &QLineEdit::cursorPositionChanged, this, &InputEditorBinding::selectionMoved);
    connect(_line, &QLineEdit::selectionChanged, this, &InputEditorBinding::selectionMoved);
  } else if (_text != nullptr) {
    connect(_text, &QPlainTextEdit::textChanged, this, &InputEditorBinding::userEdited);
    connect(_text, &QPlainTextEdit::cursorPositionChanged, this, &InputEditorBinding::selectionMoved);
    connect(_text, &QPlainTextEdit::selectionChanged, this, &InputEditorBinding::selectionMoved);
  }
  connect(controller, &TextEditingController::changed, this, &InputEditorBinding::controllerChanged);
  // The controller's value wins at the start: whatever text the editor held is replaced.
  writeEditor(controller->value());
}

InputEditorBinding::~InputEditorBinding() = default;

void InputEditorBinding::setRules(Rules rules) { _rules = std::move(rules); }

TextEditingValue InputEditorBinding::editorValue() const {
  TextEditingValue value;
  if (_line != nullptr) {
    value.text = _line->text();
    const int caret = _line->cursorPosition();
    value.selectionExtent = caret;
    value.selectionBase = caret;
    if (_line->hasSelectedText()) {
      const int start = _line->selectionStart();
      const int end = _line->selectionEnd();
      // A caret at the start means the selection was made backwards: with 1 to 4 selected and the
      // caret at 1, the base is 4 and the extent 1.
      value.selectionBase = caret == start ? end : start;
    }
  } else if (_text != nullptr) {
    value.text = _text->toPlainText();
    const QTextCursor cursor = _text->textCursor();
    value.selectionBase = cursor.anchor();
    value.selectionExtent = cursor.position();
  }
  if (_composing) {
    // Qt keeps the pre-edit text out of the text; the mark only says a composition is open.
    value.composingStart = value.selectionExtent;
    value.composingEnd = value.selectionExtent;
  }
  return value;
}

TextEditingValue InputEditorBinding::apply(const TextEditingValue& oldValue, const TextEditingValue& proposed) const {
  TextEditingValue value = _rules.singleLine ? withoutInputLineBreaks(proposed) : proposed;
  for (const std::shared_ptr<const TextInputFormatter>& formatter : _rules.formatters) {
    // Each formatter sees the same old value but the output of the one before it, so their order
    // matters.
    if (formatter) value = formatter->formatEditUpdate(oldValue, value);
  }
  // Last, so that the limit counts what the filters leave, including anything they add.
  if (_rules.maxLength) value = LengthLimitingTextInputFormatter(*_rules.maxLength).formatEditUpdate(oldValue, value);
  return value;
}

void InputEditorBinding::userEdited() {
  if (_writing || !_controller || !_editor) return;
  // Set before the early return below: eventFilter() must know that a text signal came even if the
  // text is the same.
  _editedInEvent = true;
  const TextEditingValue proposed = editorValue();
  const TextEditingValue old = _controller->value();
  if (proposed.text == old.text) {
    selectionMoved();
    return;
  }
  const TextEditingValue result = apply(old, proposed);
  if (result.text != proposed.text || result.selectionBase != proposed.selectionBase ||
      result.selectionExtent != proposed.selectionExtent) {
    writeEditor(result);
  }
  // setValue() may signal back into controllerChanged(), which would write the editor again.
  _syncing = true;
  _controller->setValue(result);
  _syncing = false;
  if (result.text != old.text && onUserChanged) {
    // The callback may delete the field and this binding with it.
    const std::function<void(const QString&)> changed = onUserChanged;
    changed(result.text);
  }
}

void InputEditorBinding::selectionMoved() {
  if (_writing || !_controller || !_editor) return;
  const TextEditingValue now = editorValue();
  // A caret that moved with an edit not yet reported: the edit's own report follows.
  if (now.text != _controller->value().text) return;
  _syncing = true;
  _controller->setValue(now);
  _syncing = false;
}

void InputEditorBinding::controllerChanged() {
  if (_syncing || !_controller) return;
  writeEditor(_controller->value());
}

void InputEditorBinding::writeEditor(const TextEditingValue& value) {
  if (!_editor) return;
  _writing = true;
  const int length = int(value.text.size());
  // No selection shows the caret at the end.
  const int extent = value.selectionExtent < 0 ? length : std::clamp(value.selectionExtent, 0, length);
  // A missing base joins the extent, giving a plain caret. In a text of 3 characters an extent of
  // 10 is pulled back to 3.
  const int base = value.selectionBase < 0 ? extent : std::clamp(value.selectionBase, 0, length);
  if (_line != nullptr) {
    // Equal text is left alone, since setText() would clear the undo history.
    if (_line->text() != value.text) _line->setText(value.text);
    if (base == extent) {
      _line->setCursorPosition(extent);
    } else {
      // A negative length selects backwards and leaves the caret at the extent: base 4 and extent
      // 1 give setSelection(4, -3).
      _line->setSelection(base, extent - base);
    }
  } else if (_text != nullptr) {
    if (_text->toPlainText() != value.text) _text->setPlainText(value.text);
    QTextCursor cursor = _text->textCursor();
    // Moves anchor and caret together; only the next call, which keeps the anchor, opens the
    // selection.
    cursor.setPosition(base);
    cursor.setPosition(extent, QTextCursor::KeepAnchor);
    _text->setTextCursor(cursor);
  }
  _writing = false;
}

void InputEditorBinding::setComposing(bool composing) {
  _composing = composing;
  if (auto* line = qobject_cast<InputLineEdit*>(_editor.data())) line->setComposing(composing);
  if (auto* text = qobject_cast<InputTextEdit*>(_editor.data())) text->setComposing(composing);
}

bool InputEditorBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _editor || event->type() != QEvent::InputMethod) return false;
  auto* input = static_cast<QInputMethodEvent*>(event);
  const bool wasComposing = _composing;
  // Done before the event is delivered, so that edits signalled during it already carry the right
  // state: a commit without new pre-edit text is filtered as a finished composition.
  setComposing(!input->preeditString().isEmpty());
  _editedInEvent = false;
  // The editor handles the event now, so that the end of a composition can be seen afterwards.
  QPointer<InputEditorBinding> alive(this);
  // Calling event() directly does not run event filters, so this does not come back here. The cast
  // is needed because QWidget::event() is protected.
  static_cast<QObject*>(_editor.data())->event(event);
  // A user callback run inside the event may have deleted this binding; no member may be read
  // then.
  if (!alive) return true;
  if (wasComposing && !_composing && !_editedInEvent && _controller) {
    // The composition ended without changing the text: what it left now meets the filters.
    const TextEditingValue now = editorValue();
    const TextEditingValue result = apply(_controller->value(), now);
    if (result != now) {
      writeEditor(result);
      const QString before = _controller->text();
      _syncing = true;
      _controller->setValue(result);
      _syncing = false;
      if (result.text != before && onUserChanged) {
        const std::function<void(const QString&)> changed = onUserChanged;
        changed(result.text);
      }
    }
  }
  // The editor has already had the event; returning false would deliver it a second time.
  return true;
}

}  // namespace vn::kit
