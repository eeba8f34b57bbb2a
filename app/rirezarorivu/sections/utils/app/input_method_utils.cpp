#include "input_method_utils.h"

#include <functional>

#include <qcoro/qcorotask.h>

#include "input_method.h"

namespace {

void runIgnoringErrors(std::function<QCoro::Task<>()> member) {
  [](std::function<QCoro::Task<>()> call) -> QCoro::Task<> {
    try {
      QCoro::Task<> calling = call();
      co_await std::move(calling);
    } catch (...) {
      // A missing plug-in leaves the input method as it is.
    }
  }(std::move(member));
}

}  // namespace

void InputMethodUtils::changeFocus(bool hasFocus) { hasFocus ? setEnglishInputMethod() : restoreInputMethod(); }

void InputMethodUtils::setEnglishInputMethod() { runIgnoringErrors(&InputMethod::setEnglishInputMethod); }

void InputMethodUtils::restoreInputMethod() { runIgnoringErrors(&InputMethod::restoreInputMethod); }
