#include "app_http_utils.h"

#include <array>

#include "interceptor_services.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::sections {
namespace {

struct Row {
  QLocale::Language language;
  QLocale::Territory territory;
  LocaleConfig config;
};

const std::array<Row, 8>& rows() {
  static const std::array<Row, 8> kRows = {{
      {QLocale::Chinese, QLocale::China, {u"zh_CN"_s, u"zh-CN"_s, u"CN"_s}},
      {QLocale::Chinese, QLocale::Taiwan, {u"zh_TW"_s, u"zh-TW"_s, u"TW"_s}},
      {QLocale::English, QLocale::UnitedStates, {u"en"_s, u"en-US"_s, u"US"_s}},
      {QLocale::Korean, QLocale::SouthKorea, {u"ko"_s, u"ko-KR"_s, u"KR"_s}},
      {QLocale::Thai, QLocale::Thailand, {u"th"_s, u"th-TH"_s, u"TH"_s}},
      {QLocale::Vietnamese, QLocale::Vietnam, {u"vi"_s, u"vi-VN"_s, u"VN"_s}},
      {QLocale::Japanese, QLocale::Japan, {u"ja"_s, u"ja-JP"_s, u"JP"_s}},
      {QLocale::Indonesian, QLocale::Indonesia, {u"id"_s, u"id-ID"_s, u"ID"_s}},
  }};
  return kRows;
}

}  // namespace

std::optional<LocaleConfig> findLocaleConfig(const QLocale& locale) {
  for (const Row& row : rows()) {
    if (row.language == locale.language() && row.territory == locale.territory()) {
      return row.config;
    }
  }
  for (const Row& row : rows()) {
    if (row.language == locale.language()) {
      return row.config;
    }
  }
  return std::nullopt;
}

LocaleConfig HttpUtils::rowFor(const std::optional<QLocale>& locale) {
  if (locale) {
    if (auto row = findLocaleConfig(*locale)) {
      return *row;
    }
  }
  return rows().front().config;
}

QString HttpUtils::getAcceptLanguage() { return rowFor(InterceptorServices::locale()).tag; }
QString HttpUtils::getCountryRegion() { return rowFor(InterceptorServices::locale()).region; }
QString HttpUtils::getLanguage() { return rowFor(InterceptorServices::locale()).code; }

}  // namespace vn::sections
