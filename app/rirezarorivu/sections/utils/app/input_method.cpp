#include "input_method.h"

#include <QtCore/QString>

#include "channel_exceptions.h"
#include "method_channel.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> invokeInputMethod(QString method, QString errorPrefix) {
  try {
    QCoro::Task<QVariant> calling = vn::toolkit::MethodChannel(u"input_method"_s).invokeMethod(method);
    co_await std::move(calling);
  } catch (const vn::toolkit::PlatformException& error) {
    VnLogger::debug(errorPrefix + error.message());
  }
}

}  // namespace

QCoro::Task<> InputMethod::setEnglishInputMethod() {
  QCoro::Task<> calling = invokeInputMethod(u"setEnglishInputMethod"_s, u"Error setting English input method: "_s);
  co_await std::move(calling);
}

QCoro::Task<> InputMethod::restoreInputMethod() {
  QCoro::Task<> calling = invokeInputMethod(u"restoreInputMethod"_s, u"Error restoring English input method: "_s);
  co_await std::move(calling);
}

QCoro::Task<> InputMethod::setEnglishInputMethodForWeb() {
  QCoro::Task<> calling = invokeInputMethod(u"setEnglishInputMethodForWeb"_s, u"Error setting English input method: "_s);
  co_await std::move(calling);
}

QCoro::Task<> InputMethod::restoreInputMethodForWeb() {
  QCoro::Task<> calling = invokeInputMethod(u"restoreInputMethodForWeb"_s, u"Error restoring English input method: "_s);
  co_await std::move(calling);
}
