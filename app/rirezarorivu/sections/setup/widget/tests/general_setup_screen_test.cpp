// The general page under a virtual display: its photo case runs there on the real platform (pictures
// kept as GeneralSetupScreenTest.*), and each picture shows a drawn page, not a blank window.
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the photo case as a child process inside a virtual display and judges it from outside,
// first by how the process ended and then by the PNG files in VN_SCREENS_DIR. The display object
// has to outlive the child, which gets its environment from it. The pictures are read only after
// the child has finished, so they are complete.
TEST(GeneralSetupScreenTest, TheGeneralPageDrawsUnderADisplay) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_GENERAL_TESTS), {u"--gtest_filter=GeneralBlocksE2eTest.PhotographsOfTheGeneralPageSignedIn"_s});
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  // A skipped case still ends with exit code 0, so the merged output is searched as well.
  EXPECT_FALSE(output.contains(u"SKIPPED"_s)) << output.toStdString();
  const QStringList names{u"generalSignedInLight"_s, u"generalSignedInDark"_s, u"driverAndCacheLight"_s, u"driverAndCacheDark"_s,
                         u"folderShareAndDomainLight"_s, u"folderShareAndDomainDark"_s,
                         u"unattendedSignedOutLight"_s, u"unattendedSignedOutDark"_s};
  for (const QString& name : names) {
    const QImage picture(QString::fromUtf8(VN_SCREENS_DIR) + u"/GeneralSetupScreenTest."_s + name + u".png"_s);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    QSet<QRgb> colours;
    // Reading every third pixel both ways covers about a ninth of the picture; nine different
    // colours are the least that passes.
    for (int y = 0; y < picture.height(); y += 3) {
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
  }
}

}  // namespace
