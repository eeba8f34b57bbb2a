#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

#include "text_editing_value.h"

// The filters a text field applies to every edit, in order.
using InputFormatters = QList<std::shared_ptr<const TextInputFormatter>>;

// The character filters callers pass to text fields, by what they let through.
enum class InputType {
  denyCH,              // everything but CJK ideographs U+4E00..U+9FA5
  onlyNum,             // ASCII digits
  onlyCH,              // only the code units U+4E00..U+9FA5
  onlyEng,             // ASCII letters
  onlyPwd,             // printable ASCII except the space and the apostrophe
  denyEmoj,            // everything but symbols, CJK punctuation, kana and most emoji
  pwdRegExpWithSpace,  // as onlyPwd, plus white space
  onlyEngNum,          // ASCII letters and digits
};

class InputFormat final {
 public:
  InputFormat() = delete;

  // The filters of `type`: the same list every time, built on first use.
  static const InputFormatters& getFormatterByType(InputType type);
  // Six pairs of hexadecimal digits joined by colons ("00:1A:2b:3C:4d:5E").
  static bool isMacAddressValid(const QString& text);
};
