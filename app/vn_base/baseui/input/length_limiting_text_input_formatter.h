#pragma once

#include "text_editing_value.h"

// The length limit of the kit's text fields, in user-perceived characters (an emoji with its
// joiners and modifiers is one). A full field with a collapsed selection refuses an edit that
// would make it longer; any other edit that is too long keeps its first `maxLength` characters.
// It applies while an input method is composing too.
class LengthLimitingTextInputFormatter final : public TextInputFormatter {
 public:
  explicit LengthLimitingTextInputFormatter(int maxLength);

  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

  // The number of user-perceived characters of `text`.
  static int characterCount(const QString& text);

 private:
  int _maxLength;
};
