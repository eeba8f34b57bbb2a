#pragma once

#include <QtCore/QObject>

#include "text_editing_value.h"

// The value of a text field as one object that the field and its owner both read and write: the
// owner sets text from code, the field writes the user's edits (after its filters), and both hear
// changed(). A field never deletes a controller its owner gave it.
class TextEditingController final : public QObject {
  Q_OBJECT

 public:
  explicit TextEditingController(QString text = {}, QObject* parent = nullptr);
  ~TextEditingController() override;

  const TextEditingValue& value() const { return _value; }
  const QString& text() const { return _value.text; }
  // A new value; changed() only when it differs.
  void setValue(TextEditingValue value);
  // New text with no selection (the field puts the caret at the end) and nothing composing.
  void setText(QString text);
  void clear() { setText({}); }

 Q_SIGNALS:
  void changed();

 private:
  TextEditingValue _value;

  Q_DISABLE_COPY_MOVE(TextEditingController)
};
