// The notices of a session's voice and folder-share concerns, photographed as a session window's
// body shows them: the voice request dialog after a busy peer (centred, whole, with its two
// buttons) and the 288-wide tip along the bottom that no folder is set up, with its settings link,
// readable on the tip's dark card in both looks.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

// The session body's colour, which every notice covers where it lies.
bool isBody(QRgb p) { return qRed(p) < 0x30 && qGreen(p) > 0x38 && qGreen(p) < 0x48 && qBlue(p) > 0x78; }

class RdInteractScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_INTERACT_SCENE_PATH), "VN_RD_INTERACT_SCENE_STATE", state,
        u"vn-rd-interact-scene"_s,
        // The body is shown, and the notice covers a part of it.
        [](const QImage& picture) {
          const qsizetype body = countPixels(picture, isBody);
          return body > 100000 && body < qsizetype(picture.width()) * picture.height() * 97 / 100;
        },
        u"RdInteractScreenTest_"_s + state);
  }
  static QStringList texts(const Shot& shot) {
    QStringList list;
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) list.append(text.toString());
    return list;
  }
  // The notice lies whole inside the window and shows no body colour in its middle.
  static void expectWholeNotice(const Shot& shot, const QRect& notice) {
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_TRUE(shot.picture.rect().contains(notice)) << "the notice is cut";
    const QRect middle = notice.adjusted(notice.width() / 4, notice.height() / 4, -notice.width() / 4,
                                         -notice.height() / 4);
    EXPECT_EQ(countPixels(shot.picture, isBody, middle), 0);
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdInteractScreenTest, ABusyPeerShowsTheVoiceRequestDialogWithItsRetry) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"busy"_s);
  ASSERT_EQ(shot.report.value(u"state"_s).toString(), u"busy"_s) << "the dialog did not show";
  const QRect notice = rectFromReport(shot.report.value(u"notice"_s).toObject());
  expectWholeNotice(shot, notice);
  // Centred over the body.
  EXPECT_NEAR(notice.center().x(), 450, 4);
  EXPECT_NEAR(notice.center().y(), 300, 4);
  const QStringList shown = texts(shot);
  EXPECT_TRUE(shown.contains(u"Voice chat request"_s)) << shown.join(u" | ").toStdString();
  EXPECT_TRUE(shown.contains(u"Peer is in a call\nTry later or text chat"_s)) << shown.join(u" | ").toStdString();
  EXPECT_TRUE(shown.contains(u"OK"_s)) << shown.join(u" | ").toStdString();
  EXPECT_TRUE(shown.contains(u"Retry"_s)) << shown.join(u" | ").toStdString();
}

TEST_F(RdInteractScreenTest, WithoutSharedFoldersATipAlongTheBottomLinksToTheFolderSettings) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"folder"_s);
  ASSERT_EQ(shot.report.value(u"state"_s).toString(), u"folder"_s) << "the tip did not show";
  const QRect notice = rectFromReport(shot.report.value(u"notice"_s).toObject());
  expectWholeNotice(shot, notice);
  // The text and its link in one row, no wider than the 288-wide box less the card's padding.
  EXPECT_LE(notice.width(), 288);
  EXPECT_GT(notice.width(), 200);
  EXPECT_NEAR(notice.center().x(), 450, 2);
  EXPECT_GT(notice.top(), 600 / 2) << "along the bottom";
  const QString shown = texts(shot).join(u" | ");
  EXPECT_TRUE(shown.contains(u"Go to 'Settings - Desktop Remote - Folder Mapping' to set shared folders"_s))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Go to Settings"_s)) << shown.toStdString();
}

// As the session shows it in Chinese and the dark look: what happened and the way to the folder
// settings, the link as readable on the card as the text (the readability check judges both).
TEST_F(RdInteractScreenTest, TheFolderTipInChineseAndTheDarkLookShowsItsReadableLink) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"folder-zh-dark"_s);
  ASSERT_EQ(shot.report.value(u"state"_s).toString(), u"folder"_s) << "the tip did not show";
  expectWholeNotice(shot, rectFromReport(shot.report.value(u"notice"_s).toObject()));
  const QJsonArray entries = shot.report.value(u"tipTexts"_s).toArray();
  QStringList shown;
  for (const QJsonValue& entry : entries) shown << entry.toObject().value(u"text"_s).toString();
  EXPECT_TRUE(shown.contains(u"去设置"_s)) << shown.join(u" | ").toStdString();
  EXPECT_EQ(shown.size(), 2) << shown.join(u" | ").toStdString();
  for (const QJsonValue& entry : entries) {
    const QRect area = rectFromReport(entry.toObject());
    EXPECT_TRUE(shot.picture.rect().contains(area)) << entry.toObject().value(u"text"_s).toString().toStdString();
    EXPECT_FALSE(entry.toObject().value(u"covered"_s).toBool());
  }
}

}  // namespace
