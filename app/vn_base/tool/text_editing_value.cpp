#include "text_editing_value.h"

TextEditingValue TextEditingValue::collapsed(QString text, int caret) {
  TextEditingValue value;
  value.text = std::move(text);
  value.selectionBase = caret;
  value.selectionExtent = caret;
  return value;
}
