#include "accurate_length_limiting_text_input_formatter.h"

#include <algorithm>

AccurateLengthLimitingTextInputFormatter::AccurateLengthLimitingTextInputFormatter(int maxLength)
    : _maxLength(std::max(0, maxLength)) {}

TextEditingValue AccurateLengthLimitingTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                            const TextEditingValue& newValue) const {
  if (newValue.isComposing()) return newValue;
  const QString& text = newValue.text;
  // Walk code points until the limit; `at` ends up after the last one kept.
  qsizetype at = 0;
  int points = 0;
  while (at < text.size() && points < _maxLength) {
    const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    at += pair ? 2 : 1;
    ++points;
  }
  if (at >= text.size()) return newValue;
  TextEditingValue kept = newValue;
  kept.text = text.left(at);
  kept.selectionBase = int(at);
  kept.selectionExtent = int(at);
  kept.composingStart = -1;
  kept.composingEnd = -1;
  return kept;
}
