// The texture facade against a scripted native side of "uikit_plugin_texture".

#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <chrono>

#include "await_task.h"
#include "channel_exceptions.h"
#include "method_channel.h"
#include "uikit_plugin_texture.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

class TextureChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vn::toolkit::MethodChannel(u"uikit_plugin_texture"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          calls.append(call);
          result.success(answer);
        });
  }
  void TearDown() override { vn::toolkit::MethodChannel(u"uikit_plugin_texture"_s).setMethodCallHandler({}); }

  QList<vn::toolkit::MethodCall> calls;
  QVariant answer;
  UikitPluginTexture texture;
};

TEST_F(TextureChannelTest, CreateTextureReadsOneIntegerOrAPairAndNothingElse) {
  struct Case {
    QVariant answer;
    std::optional<TextureIds> expected;
  } cases[] = {
      {QVariant(qint64(7)), TextureIds{7, 7}},
      {QVariantList{qint64(3), qint64(4)}, TextureIds{3, 4}},
      {QVariantList{qint64(1), qint64(2), qint64(3)}, std::nullopt},
      {QVariantList{u"1"_s, qint64(2)}, std::nullopt},
      {QVariant(), std::nullopt},
  };
  for (const Case& c : cases) {
    answer = c.answer;
    EXPECT_EQ(vn::test::awaitTask(texture.createTexture(5, 2), 2s), c.expected) << c.answer.toString().toStdString();
  }
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls[0].method, u"createTexture"_s);
  EXPECT_EQ(calls[0].arguments.toMap(), (QVariantMap{{u"pluginid"_s, qint64(5)}, {u"subid"_s, qint64(2)}}));
}

TEST_F(TextureChannelTest, SupportNativeViewReadsBooleansNumbersAndTexts) {
  struct Case {
    QVariant answer;
    bool expected;
  } cases[] = {{QVariant(), false}, {QVariant(qint64(1)), true}, {QVariant(u"TRUE"_s), true},
               {QVariant(qint64(0)), false}, {QVariant(u"yes"_s), false}, {QVariant(true), true},
               {QVariant(QVariantList{}), false}};
  for (const Case& c : cases) {
    answer = c.answer;
    EXPECT_EQ(vn::test::awaitTask(texture.supportNativeView(), 2s), c.expected) << c.answer.toString().toStdString();
  }
  EXPECT_FALSE(calls[0].arguments.isValid());
}

TEST_F(TextureChannelTest, NativeViewCallsCarryTheirKeysAndCreateAlwaysRotate0) {
  answer = QVariant(qint64(11));
  EXPECT_EQ(vn::test::awaitTask(texture.createNativeView(5, 1, NativeViewRect{1, 2, 3, 4}, 255), 2s), 11);
  answer = QVariant(u"x"_s);
  EXPECT_EQ(vn::test::awaitTask(texture.createNativeView(5, 1, NativeViewRect{}, 0), 2s), std::nullopt);
  vn::test::awaitTask(texture.resizeNativeView(11, NativeViewRect{1, 2, 3, 4}, 2, 1), 2s);
  vn::test::awaitTask(texture.registerDropTarget(), 2s);
  vn::test::awaitTask(texture.setTitle(u"host"_s), 2s);
  const QVariantMap created = calls[0].arguments.toMap();
  EXPECT_EQ(created.value(u"rotate"_s), QVariant(qint64(0)));
  EXPECT_EQ(created.value(u"w"_s), QVariant(3.0));
  EXPECT_EQ(created.value(u"rgb"_s), QVariant(qint64(255)));
  const QVariantMap resized = calls[2].arguments.toMap();
  EXPECT_EQ(resized.value(u"rotate"_s), QVariant(qint64(2)));
  EXPECT_EQ(resized.value(u"layout"_s), QVariant(qint64(1)));
  EXPECT_EQ(resized.value(u"viewid"_s), QVariant(qint64(11)));
  EXPECT_EQ(calls[3].method, u"registerDropTarget"_s);
  EXPECT_EQ(calls[3].arguments.toMap(), QVariantMap{});
  EXPECT_EQ(calls[4].arguments.toMap(), (QVariantMap{{u"title"_s, u"host"_s}}));
}

TEST(TextureChannelErrorsTest, WithoutANativeHandlerTheErrorReachesTheCaller) {
  UikitPluginTexture texture;
  EXPECT_THROW(vn::test::awaitTask(texture.releaseTexture(3), 2s), vn::toolkit::MissingPluginException);
}

}  // namespace
