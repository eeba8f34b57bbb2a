#include "input_method_utils.h"

#include <exception>

#include <qcoro/qcorotask.h>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void invokeIgnoringErrors(QString method) {
  [](QString name) -> QCoro::Task<> {
    try {
      QCoro::Task<QVariant> calling = vn::toolkit::MethodChannel(u"input_method"_s).invokeMethod(name);
      co_await std::move(calling);
    } catch (...) {
      // A missing plug-in leaves the input method as it is.
    }
  }(std::move(method));
}

}  // namespace

void InputMethodUtils::changeFocus(bool hasFocus) { hasFocus ? setEnglishInputMethod() : restoreInputMethod(); }

void InputMethodUtils::setEnglishInputMethod() { invokeIgnoringErrors(u"setEnglishInputMethod"_s); }

void InputMethodUtils::restoreInputMethod() { invokeIgnoringErrors(u"restoreInputMethod"_s); }
