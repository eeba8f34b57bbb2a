/*
 * Filters an edit unit by unit against a regular expression, using only the new value and ignoring
 * the old one.
 */
#include "progressive_regex_formatter.h"

ProgressiveRegexFormatter::ProgressiveRegexFormatter(QRegularExpression regExp) : _regExp(std::move(regExp)) {}

TextEditingValue ProgressiveRegexFormatter::formatEditUpdate(const TextEditingValue&,
                                                             const TextEditingValue& newValue) const {
  if (newValue.text.isEmpty() || !_regExp.isValid()) return newValue;
  if (_regExp.match(newValue.text).hasMatch()) return newValue;
  const int caret = newValue.selectionEnd();
  QString kept;
  kept.reserve(newValue.text.size());
  int keptBeforeCaret = 0;
  for (qsizetype i = 0; i < newValue.text.size(); ++i) {
    // With "^[0-9]*$", text "1a2" and the caret at 2, "1" stays, "1a" fails and "12" stays; one
    // kept unit stood before the caret, so it lands at 1.
    const QString candidate = kept + newValue.text.at(i);
    if (!_regExp.match(candidate).hasMatch()) continue;
    kept = candidate;
    if (i < caret) ++keptBeforeCaret;
  }
  return TextEditingValue::collapsed(kept, keptBeforeCaret);
}
