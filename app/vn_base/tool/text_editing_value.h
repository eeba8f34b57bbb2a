#pragma once

#include <QtCore/QString>

// What a text field holds while it is edited: the text, the selection (base where it started,
// extent where the caret is; -1 for none) and the range an input method is still composing
// (-1 for none), all in UTF-16 code units.
struct TextEditingValue {
  QString text;
  int selectionBase = -1;
  int selectionExtent = -1;
  int composingStart = -1;
  int composingEnd = -1;

  // `text` with the caret at `caret` and nothing composing.
  static TextEditingValue collapsed(QString text, int caret);

  // An input method composition is open: both ends of the composing range are set.
  bool isComposing() const { return composingStart >= 0 && composingEnd >= 0; }
  bool isSelectionCollapsed() const { return selectionBase == selectionExtent; }
  // The later end of the selection (-1 when there is none).
  int selectionEnd() const { return selectionBase > selectionExtent ? selectionBase : selectionExtent; }
  int selectionStart() const { return selectionBase < selectionExtent ? selectionBase : selectionExtent; }

  bool operator==(const TextEditingValue&) const = default;
};

// One step of the edit pipeline of a text field: given the value before and the value the user's
// edit proposes, the value the field takes. Implementations hold no state that changes, so one
// object serves every field.
class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                            const TextEditingValue& newValue) const = 0;
};
