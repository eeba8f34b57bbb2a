#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// The kind of a keyboard value: a text to type, or a key code to press and release.
enum class PexaKeyboardType { string, logicalKey };

// What one change of the hidden text field is to send: `value` is a text (`string`) or an integer
// key code (`logicalKey`), sent `count` times.
struct KeyboardValueModel {
  PexaKeyboardType type = PexaKeyboardType::string;
  int count = 1;
  QVariant value;

  // "KeyboardValueModel{type: PexaKeyboardType.string, count: 1, value: a}"
  QString toString() const;
  bool operator==(const KeyboardValueModel&) const = default;
};

// Turns a change of the field's text into what is sent: the inserted part as a key code or a text,
// deletions as Backspaces, and of a bracket pair an input method inserted only the opening one.
// The composing text of an input method never reaches this: the field reports committed text.
class KeyboardTextDiff final {
 public:
  KeyboardTextDiff() = delete;

  // `cursor` in UTF-16 units (none or negative: unknown); a missing text counts as "".
  static std::optional<KeyboardValueModel> getDiffTextSmart(std::optional<int> cursor,
                                                            const std::optional<QString>& text,
                                                            const std::optional<QString>& previousText);
  // A single key the symbol table knows becomes its code, anything else a text.
  static KeyboardValueModel createKeyboardValueModel(const QVariant& value,
                                                     PexaKeyboardType keyboardType = PexaKeyboardType::string,
                                                     int count = 1);
  // The closing partner of an opening bracket; 0 for any other code point.
  static char32_t closingBracketOf(char32_t opening);
};
