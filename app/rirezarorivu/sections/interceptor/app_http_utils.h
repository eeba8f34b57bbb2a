#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace vn::sections {

// One row of the app's eight-language table, as the HTTP headers read it.
struct LocaleConfig {
  QString code;      // "zh_CN"
  QString tag;       // "zh-CN"
  QString region;    // "CN"
};

// The row matching language and country, else language only; none for other languages.
std::optional<LocaleConfig> findLocaleConfig(const QLocale& locale);

// The language headers of back-end calls, from the UI locale (Simplified Chinese when none is
// set or it has no row).
class HttpUtils final {
 public:
  HttpUtils() = delete;

  static QString getAcceptLanguage();
  static QString getCountryRegion();
  static QString getLanguage();
  // The row used for `locale` (the Simplified Chinese row for none or no match).
  static LocaleConfig rowFor(const std::optional<QLocale>& locale);
};

}  // namespace vn::sections
