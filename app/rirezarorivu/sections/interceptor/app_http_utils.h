#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

#include "locale_config.h"

namespace vn::sections {

// The language headers of back-end calls, from the UI locale (Simplified Chinese when none is
// set or it has no row of the language table).
class HttpUtils final {
 public:
  HttpUtils() = delete;

  static QString getAcceptLanguage();
  static QString getCountryRegion();
  static QString getLanguage();
  // The row used for `locale` (the Simplified Chinese row for none or no match).
  static const LocaleConfig& rowFor(const std::optional<QLocale>& locale);
};

}  // namespace vn::sections
