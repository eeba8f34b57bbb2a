// The partner-product sign-in dialog under a virtual display.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

struct Shot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
  QRect rect(const QString& name) const { return vn::test::rectFromReport(report.value(name).toObject()); }
  QString joined() const { return texts.join(u" | "_s); }
};

bool isDark(QRgb pixel) { return qGray(pixel) < 110; }

Shot photographIntegratLogin(vn::test::VirtualDisplay& display, const QString& state) {
  vn::test::SceneShot taken = vn::test::photographScene(
      display, QString::fromUtf8(VN_PEXA_SCENE_PATH), "VN_PEXA_SCENE_STATE", state, u"vn-pexa-login-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isDark) > 200; }, u"IntegratLoginScreenTest_"_s + state);
  Shot shot{taken.report, taken.picture, {}};
  for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
  return shot;
}

class IntegratLoginScreenTest : public ::testing::Test {
 protected:
  vn::test::VirtualDisplay display;
};

}  // namespace

TEST_F(IntegratLoginScreenTest, PasswordTabShowsTheRejectedPasswordError) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographIntegratLogin(display, u"password-error"_s);
  ASSERT_FALSE(shot.picture.isNull());
  EXPECT_EQ(shot.report.value(u"tab"_s).toInt(), 1);
  for (const QString& text : {u"Mobile authorization"_s, u"Password verification"_s, u"Incorrect access password"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " missing: " << shot.joined().toStdString();
  }
  EXPECT_FALSE(shot.report.value(u"busy"_s).toBool());
  EXPECT_FALSE(shot.report.value(u"hint"_s).toBool());
  const QRect tabs = shot.rect(u"tabs"_s);
  EXPECT_GT(tabs.height(), 200) << "the tab area is cut";
  EXPECT_GT(countPixels(shot.picture, isDark, tabs), 300) << "the tab area is blank";
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120; }), 20)
      << "the error is not red";
}

TEST_F(IntegratLoginScreenTest, MobileTabIsSelectedForASavedAuthorisation) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographIntegratLogin(display, u"mobile"_s);
  EXPECT_EQ(shot.report.value(u"tab"_s).toInt(), 0);
  EXPECT_FALSE(shot.texts.contains(u"Incorrect access password"_s));
  EXPECT_GT(countPixels(shot.picture, isDark, shot.rect(u"tabs"_s)), 300);
}

TEST_F(IntegratLoginScreenTest, BusyLayerCoversTheTabs) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographIntegratLogin(display, u"busy"_s);
  EXPECT_TRUE(shot.report.value(u"busy"_s).toBool());
  for (const QString& text : {u"Establishing remote connection..."_s, u"Cancel Connection"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " missing: " << shot.joined().toStdString();
  }
  EXPECT_EQ(shot.rect(u"busyLayer"_s), shot.rect(u"tabs"_s));
}

TEST_F(IntegratLoginScreenTest, UploadHintAndItsUploadedState) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot hint = photographIntegratLogin(display, u"hint"_s);
  EXPECT_TRUE(hint.report.value(u"hint"_s).toBool());
  EXPECT_TRUE(hint.texts.contains(u"Having issues? Submit logs to help us locate and fix"_s)) << hint.joined().toStdString();
  EXPECT_TRUE(hint.texts.contains(u"Upload Log"_s));
  EXPECT_GT(hint.rect(u"hintRow"_s).top(), hint.rect(u"tabs"_s).bottom() - 1) << "the hint sits under the tabs";
  EXPECT_GT(countPixels(hint.picture, isDark, hint.rect(u"hintRow"_s)), 20) << "the hint is not drawn";
  const Shot uploaded = photographIntegratLogin(display, u"uploaded"_s);
  EXPECT_TRUE(uploaded.texts.contains(u"Uploaded"_s)) << uploaded.joined().toStdString();
  EXPECT_FALSE(uploaded.texts.contains(u"Upload Log"_s));
}
