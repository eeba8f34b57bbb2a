#include "app_http_utils.h"

#include "interceptor_services.h"

namespace vn::sections {
namespace {

std::optional<vn::l10n::Locale> currentLocale() {
  const std::optional<QLocale> locale = InterceptorServices::locale();
  if (!locale) return std::nullopt;
  return vn::l10n::Locale::fromQLocale(*locale);
}

}  // namespace

const LocaleConfig& HttpUtils::rowFor(const std::optional<QLocale>& locale) {
  if (locale) {
    if (const LocaleConfig* row = findLocaleConfig(vn::l10n::Locale::fromQLocale(*locale))) return *row;
  }
  return localeConfigs().front();
}

QString HttpUtils::getAcceptLanguage() { return acceptLanguageFor(currentLocale()); }
QString HttpUtils::getCountryRegion() { return countryRegionFor(currentLocale()); }
QString HttpUtils::getLanguage() { return requestLanguageFor(currentLocale()); }

}  // namespace vn::sections
