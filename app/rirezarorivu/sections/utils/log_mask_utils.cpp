#include "log_mask_utils.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "log_mask.h"
#include "token_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

QString typeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

}  // namespace

QString LogMaskUtils::maskAccountName(const QString& name) { return vn::tool::maskAccountName(name); }

QString LogMaskUtils::formatAccessToken(const QString& token) {
  if (token.isEmpty()) {
    return u"accessToken=<empty>"_s;
  }
  return u"accessToken(len="_s + QString::number(token.size()) + u", valid="_s +
         boolText(TokenUtils::isValidToken(token)) + u", exp="_s +
         QString::number(TokenUtils::getExpiry(token)) + u", remains="_s +
         QString::number(TokenUtils::getRemainsPeriod(token)) + u")s"_s;
}

QString LogMaskUtils::formatRefreshToken(const QString& token) {
  if (token.isEmpty()) {
    return u"refreshToken=<empty>"_s;
  }
  return u"refreshToken(len="_s + QString::number(token.size()) + u")"_s;
}

QString LogMaskUtils::formatError(const std::exception* error, const std::optional<QString>&) {
  if (error == nullptr) {
    return u"<null>"_s;
  }
  return typeName(typeid(*error)) + u": "_s + QString::fromUtf8(error->what());
}

QString LogMaskUtils::formatError(const std::exception_ptr& error,
                                  const std::optional<QString>& stackTrace) {
  if (!error) {
    return u"<null>"_s;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return formatError(&e, stackTrace);
  } catch (...) {
    return u"unknown: <no text>"_s;
  }
}
