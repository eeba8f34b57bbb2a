#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <optional>

#include "input/input_format.h"
#include "text_editing_value.h"

class QLineEdit;
class QPlainTextEdit;
class TextEditingController;

namespace vn::kit {

// The edit pipeline of PexaInput. Every edit of the user passes the single-line rule (line breaks
// removed), the field's filters in order and the length limit before the controller takes it, and
// the editor shows the result; values set on the controller from code go to the editor as they
// are. An input-method composition counts as open from its first pre-edit text to its commit, and
// the filters see it so.
class InputEditorBinding final : public QObject {
  Q_OBJECT

 public:
  struct Rules {
    bool singleLine = true;
    InputFormatters formatters;
    // In user-perceived characters.
    std::optional<int> maxLength;
  };

  // `editor` is an InputLineEdit or an InputTextEdit.
  InputEditorBinding(QWidget* editor, TextEditingController* controller, QObject* parent);
  ~InputEditorBinding() override;

  void setRules(Rules rules);
  bool isComposing() const { return _composing; }
  // What the editor holds now, with the composition's mark.
  TextEditingValue editorValue() const;
  // The rules applied to an edit from `oldValue` to `proposed`.
  TextEditingValue apply(const TextEditingValue& oldValue, const TextEditingValue& proposed) const;

  // After each edit of the user that changed the text, with the new text.
  std::function<void(const QString&)> onUserChanged;

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void userEdited();
  void selectionMoved();
  void controllerChanged();
  void writeEditor(const TextEditingValue& value);
  void setComposing(bool composing);

  QPointer<QWidget> _editor;
  QLineEdit* _line = nullptr;
  QPlainTextEdit* _text = nullptr;
  QPointer<TextEditingController> _controller;
  Rules _rules;
  bool _composing = false;
  // The editor is being written by the binding: its signals are echoes.
  bool _writing = false;
  // The controller is being written by the binding.
  bool _syncing = false;
  bool _editedInEvent = false;

  Q_DISABLE_COPY_MOVE(InputEditorBinding)
};

}  // namespace vn::kit
