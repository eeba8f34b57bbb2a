// Which posted texts of the captcha page hand a result to the caller, and which reset it: the
// wordings of the outside captcha script and of our page, one sequence of texts a row.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "aliyun_captcha_message.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Row {
  const char* name;
  QStringList texts;
  // Every delivery, as "param|scene".
  QStringList delivered;
};

class CaptchaDeliveryTest : public ::testing::TestWithParam<Row> {};

TEST_P(CaptchaDeliveryTest, DeliversEachNewPassOnce) {
  AliyunCaptchaDelivery delivery;
  QStringList got;
  for (const QString& text : GetParam().texts) {
    if (const auto result = delivery.take(text)) got << result->first + u"|"_s + result->second;
  }
  EXPECT_EQ(got, GetParam().delivered) << GetParam().name;
}

const QString kBridgeP1 = uR"({"event":"aliyunCaptchaVerify","captchaVerifyParam":"p1"})"_s;

INSTANTIATE_TEST_SUITE_P(
    Wordings, CaptchaDeliveryTest,
    ::testing::Values(
        Row{"the interface object's post", {kBridgeP1}, {u"p1|"_s}},
        Row{"data as the JSON text of an object", {uR"({"event":"AliyunCaptchaSuccess","data":"{\"val\":\"p2\",\"sceneId\":\"s\"}"})"_s}, {u"p2|s"_s}},
        Row{"data as an object, trimmed", {uR"({"event":"AliyunCaptchaSuccess","data":{"val":"  p3 ","sceneId":" s3"}})"_s}, {u"p3|s3"_s}},
        Row{"top-level val and sceneId first", {uR"({"event":"AliyunCaptchaSuccess","val":"v","sceneId":"t","data":{"val":"d","sceneId":"u"}})"_s}, {u"v|t"_s}},
        Row{"verifyParam when captchaVerifyParam is absent", {uR"({"event":"aliyunCaptchaVerify","verifyParam":"vp"})"_s}, {u"vp|"_s}},
        Row{"data itself as the parameter", {uR"({"event":"AliyunCaptchaSuccess","data":"plain"})"_s}, {u"plain|"_s}},
        Row{"the same twice delivers once", {kBridgeP1, kBridgeP1}, {u"p1|"_s}},
        Row{"a failure between makes it deliver again", {kBridgeP1, uR"({"event":"AliyunCaptchaFail"})"_s, kBridgeP1}, {u"p1|"_s, u"p1|"_s}},
        Row{"a text \"0\" verifyResult fails and resets",
            {kBridgeP1, uR"({"event":"AliyunCaptchaSuccess","data":{"val":"p1","verifyResult":"0"}})"_s, kBridgeP1},
            {u"p1|"_s, u"p1|"_s}},
        Row{"a false success inside val fails",
            {uR"({"event":"AliyunCaptchaSuccess","data":{"val":{"success":"FALSE "}}})"_s}, {}},
        Row{"the boolean verifyResult decides before success",
            {uR"({"event":"AliyunCaptchaSuccess","data":{"val":"ok","verifyResult":true,"success":"false"}})"_s},
            {u"ok|"_s}},
        Row{"a new parameter delivers again", {kBridgeP1, uR"({"event":"aliyunCaptchaVerify","captchaVerifyParam":"p9"})"_s}, {u"p1|"_s, u"p9|"_s}},
        Row{"the text null is no parameter", {uR"({"event":"aliyunCaptchaVerify","captchaVerifyParam":"null"})"_s}, {}},
        Row{"a JSON null is no parameter", {uR"({"event":"aliyunCaptchaVerify","captchaVerifyParam":null})"_s}, {}},
        Row{"bad JSON, an array, a number, an empty text", {u"{oops"_s, u"[1]"_s, u"7"_s, u""_s, u"   "_s}, {}},
        Row{"close and other events are ignored",
            {uR"({"event":"close","captchaVerifyParam":"c"})"_s, uR"({"event":"other","captchaVerifyParam":"c"})"_s,
             uR"({"captchaVerifyParam":"c"})"_s},
            {}}),
    [](const ::testing::TestParamInfo<Row>& info) {
      std::string name;
      for (const char* c = info.param.name; *c != 0; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(CaptchaMessageTest, NormalisesAndDecodesValuesAsTheRulesSay) {
  using namespace AliyunCaptchaMessage;
  EXPECT_EQ(normalise(QJsonValue()), u""_s);
  EXPECT_EQ(normalise(QJsonValue(u" a "_s)), u"a"_s);
  EXPECT_EQ(normalise(QJsonValue(12)), u"12"_s);
  EXPECT_EQ(normalise(QJsonValue(true)), u"true"_s);
  EXPECT_EQ(normalise(QJsonObject{{u"k"_s, 1}}), uR"({"k":1})"_s);
  EXPECT_FALSE(decodeObject(QJsonValue(u"[1]"_s)));
  EXPECT_FALSE(decodeObject(QJsonValue(3)));
  EXPECT_TRUE(decodeObject(QJsonValue(uR"({"a":1})"_s)));
  // A message without "data" is its own result object.
  EXPECT_TRUE(isFailed(QJsonObject{{u"verifyResult"_s, false}}));
  EXPECT_FALSE(isFailed(QJsonObject{{u"verifyResult"_s, u"true"_s}}));
}

}  // namespace
