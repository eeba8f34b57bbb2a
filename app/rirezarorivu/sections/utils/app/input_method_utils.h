#pragma once

// The input-method switch of code and password fields: English while such a field has the focus,
// the previous input method again when it loses it. Every failure (no native side) is ignored.
class InputMethodUtils final {
 public:
  InputMethodUtils() = delete;

  static void changeFocus(bool hasFocus);
  static void setEnglishInputMethod();
  static void restoreInputMethod();
};
