#pragma once

#include <qcoro/qcorotask.h>

// The own "input_method" plug-in: English input while a code, password or web field wants it, the
// previous input method afterwards. Each member waits for the native side; its error answer is
// printed ("Error setting English input method: ..." / "Error restoring English input method: ..."),
// any other failure (no native side at all) reaches the caller. `InputMethodUtils` is the
// fire-and-forget form the code fields use.
class InputMethod final {
 public:
  InputMethod() = delete;

  static QCoro::Task<> setEnglishInputMethod();
  static QCoro::Task<> restoreInputMethod();
  static QCoro::Task<> setEnglishInputMethodForWeb();
  static QCoro::Task<> restoreInputMethodForWeb();
};
