#include <gtest/gtest.h>

#include "app_http_utils.h"
#include "interceptor_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AppHttpUtils, LanguageRowsTable) {
  struct Case {
    std::optional<QLocale> locale;
    QString tag;
    QString region;
    QString code;
  };
  const Case cases[] = {
      {std::nullopt, u"zh-CN"_s, u"CN"_s, u"zh_CN"_s},
      {QLocale(QLocale::Chinese, QLocale::China), u"zh-CN"_s, u"CN"_s, u"zh_CN"_s},
      {QLocale(QLocale::Chinese, QLocale::Taiwan), u"zh-TW"_s, u"TW"_s, u"zh_TW"_s},
      {QLocale(QLocale::Chinese, QLocale::HongKong), u"zh-CN"_s, u"CN"_s, u"zh_CN"_s},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), u"en-US"_s, u"US"_s, u"en"_s},
      {QLocale(QLocale::Korean), u"ko-KR"_s, u"KR"_s, u"ko"_s},
      {QLocale(QLocale::Thai), u"th-TH"_s, u"TH"_s, u"th"_s},
      {QLocale(QLocale::Vietnamese), u"vi-VN"_s, u"VN"_s, u"vi"_s},
      {QLocale(QLocale::Japanese), u"ja-JP"_s, u"JP"_s, u"ja"_s},
      {QLocale(u"in"_s), u"id-ID"_s, u"ID"_s, u"id"_s},
      {QLocale(QLocale::German), u"zh-CN"_s, u"CN"_s, u"zh_CN"_s},
  };
  for (const auto& c : cases) {
    InterceptorServices::hooks().currentLocale = [&c] { return c.locale; };
    EXPECT_EQ(vn::sections::HttpUtils::getAcceptLanguage(), c.tag) << c.tag.toStdString();
    EXPECT_EQ(vn::sections::HttpUtils::getCountryRegion(), c.region) << c.tag.toStdString();
    EXPECT_EQ(vn::sections::HttpUtils::getLanguage(), c.code) << c.tag.toStdString();
  }
  InterceptorServices::reset();
  EXPECT_EQ(vn::sections::HttpUtils::getLanguage(), u"zh_CN"_s);
}

}  // namespace
