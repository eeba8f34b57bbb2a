#include "exception_text.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::tool {

QString exceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return QString::fromUtf8(caught.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

}  // namespace vn::tool
