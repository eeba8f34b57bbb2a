#pragma once

#include "text_editing_value.h"

// Limits the text to a number of Unicode code points (a surrogate pair is one; a lone surrogate
// counts as one too). Longer edits keep their first `maxLength` code points with the caret at the
// end; while an input method is composing nothing is cut. A negative limit counts as 0.
class AccurateLengthLimitingTextInputFormatter final : public TextInputFormatter {
 public:
  explicit AccurateLengthLimitingTextInputFormatter(int maxLength);

  int maxLength() const { return _maxLength; }

  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  int _maxLength;
};
