// VNMethodChannel against the stand-in native side: what each operation sends, the fallbacks for
// answers of nothing or of the wrong kind, and failures that are logged and never thrown.

#include <gtest/gtest.h>

#include "await_task.h"
#include "recording_logger.h"
#include "shell_helper_standin.h"
#include "vn_logger.h"
#include "vn_method_channel.h"

using namespace Qt::Literals::StringLiterals;
namespace standin = vn::plugins::shell_helper;
using vn::test::awaitTask;

namespace {

class VNMethodChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    standin::install();
    standin::clearAnswers();
    standin::clearCalls();
  }
  void TearDown() override {
    standin::clearAnswers();
    standin::uninstall();
    VnLogger::setImpl(nullptr);
  }
  static void script(const QString& method, standin::ScriptedAnswer answer) {
    standin::setAnswer(u"vnMethodChannel"_s, method, std::move(answer));
  }
  static QStringList sent() { return standin::calls(u"vnMethodChannel"_s); }

  vn::test::RecordingLogger log;
};

TEST_F(VNMethodChannelTest, EachOperationSendsItsMethodAndArguments) {
  awaitTask(VNMethodChannel::invoke(u"getNotificationPermission"_s));
  awaitTask(VNMethodChannel::invoke(u"requestEnableNotification"_s, u"why"_s));
  awaitTask(VNMethodChannel::wechatInstall());
  awaitTask(VNMethodChannel::wechatLogin());
  awaitTask(VNMethodChannel::wechatPay({{u"partnerId"_s, u"p"_s},
                                        {u"prepayId"_s, u"pp"_s},
                                        {u"nonceStr"_s, u"n"_s},
                                        {u"timeStamp"_s, u"1"_s},
                                        {u"sign"_s, u"s"_s},
                                        {u"extra"_s, u"dropped"_s}}));
  awaitTask(VNMethodChannel::alipay(u"order=1"_s));
  awaitTask(VNMethodChannel::getUriFromPath(u"/tmp/a.txt"_s));
  EXPECT_EQ(sent(),
            (QStringList{
                uR"(getNotificationPermission {"message":""})"_s,
                uR"(requestEnableNotification {"message":"why"})"_s,
                u"wechatInstall "_s,
                u"wechatLogin "_s,
                uR"(wechatPay {"nonceStr":"n","partnerId":"p","prepayId":"pp","sign":"s","timeStamp":"1"})"_s,
                // The stand-in keeps a handed pay order as its digest only.
                uR"(alipay {"orderInfo":"sha256:1e1b4281d64b642cac2c6f54536a79c61fd943e8acbd7e78d7b4c41ae13dd1b8"})"_s,
                u"getUriFromPath /tmp/a.txt"_s,
            }));
}

TEST_F(VNMethodChannelTest, AnswersOfNothingOrTheWrongKindGiveTheFallbacks) {
  EXPECT_EQ(awaitTask(VNMethodChannel::alipay(u"o"_s)), QString());
  EXPECT_FALSE(awaitTask(VNMethodChannel::wechatInstall()));
  for (const QString& method : {u"alipay"_s, u"wechatInstall"_s, u"getUriFromPath"_s}) {
    script(method, standin::ScriptedAnswer::nothing());
  }
  EXPECT_EQ(awaitTask(VNMethodChannel::alipay(u"o"_s)), QString());
  EXPECT_FALSE(awaitTask(VNMethodChannel::wechatInstall()));
  EXPECT_EQ(awaitTask(VNMethodChannel::getUriFromPath(u"/x"_s)), QString());
  script(u"wechatInstall"_s, standin::ScriptedAnswer::of(u"true"_s));
  EXPECT_FALSE(awaitTask(VNMethodChannel::wechatInstall())) << "a text is no flag";

  script(u"wechatInstall"_s, standin::ScriptedAnswer::of(true));
  script(u"alipay"_s, standin::ScriptedAnswer::of(uR"({"resultStatus":"9000"})"_s));
  script(u"getExternalInfo"_s, standin::ScriptedAnswer::of(QVariantMap{{u"os"_s, u"linux"_s}}));
  EXPECT_TRUE(awaitTask(VNMethodChannel::wechatInstall()));
  EXPECT_EQ(awaitTask(VNMethodChannel::alipay(u"o"_s)), uR"({"resultStatus":"9000"})"_s);
  EXPECT_EQ(awaitTask(VNMethodChannel::invoke(u"getExternalInfo"_s)),
            QVariant(QVariantMap{{u"os"_s, u"linux"_s}}));
  EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(VNMethodChannelTest, AFailureIsLoggedUnderItsNameAndGivesTheFallback) {
  script(u"openNotificationSettings"_s, standin::ScriptedAnswer::failure(u"denied"_s, u"no settings"_s));
  EXPECT_FALSE(awaitTask(VNMethodChannel::invoke(u"openNotificationSettings"_s)).isValid());
  EXPECT_TRUE(log.contains(
      u"error:[vn_method_channel] [invoke] openNotificationSettings failed: denied: no settings"_s));

  script(u"wechatPay"_s, standin::ScriptedAnswer::failure(u"pay"_s, u"broken"_s));
  EXPECT_EQ(awaitTask(VNMethodChannel::wechatPay({})), QVariant(u"pay: broken"_s));
  EXPECT_TRUE(log.contains(u"error:[vn_method_channel] [wechatPay] wechatPay failed"_s));

  standin::uninstall();
  EXPECT_EQ(awaitTask(VNMethodChannel::alipay(u"o"_s)), QString());
  EXPECT_FALSE(awaitTask(VNMethodChannel::wechatInstall()));
  awaitTask(VNMethodChannel::wechatLogin());
  EXPECT_TRUE(log.contains(u"error:[vn_method_channel] [alipay] alipay failed"_s));
  EXPECT_TRUE(log.contains(u"error:[vn_method_channel] [wechatLogin] wechatLogin failed"_s));
}

}  // namespace
