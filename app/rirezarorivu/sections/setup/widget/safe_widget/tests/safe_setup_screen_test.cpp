// The security page under a virtual display: the photo cases run there on the real platform
// (pictures kept as SafeSetupScreenTest.*), and each picture shows a drawn page.
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the photo cases of the page tests in a child process on a virtual display, then opens the
// pictures they saved and counts colours in them. The two processes share only file names: under
// xcb the child saves each picture with the SafeSetupScreenTest prefix, and the names listed here
// must match those it uses.
TEST(SafeSetupScreenTest, TheSecurityPageDrawsUnderADisplay) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_SAFE_SETUP_TESTS), {u"--gtest_filter=Themes/SafeSetupPhotoTest.*"_s});
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  // A filter that matches no test also exits with 0, so the count is checked too: two cases in two
  // themes make 4.
  EXPECT_TRUE(output.contains(u"[  PASSED  ] 4 tests"_s)) << output.toStdString();
  for (const QString& mode : {u"Light"_s, u"Dark"_s}) {
    for (const QString& name : {u"pageSignedOut"_s, u"pageSignedIn"_s, u"unattendedTwoMethods"_s, u"unattendedNoMethod"_s,
                                u"fiveFolders"_s, u"reloginPrompt"_s}) {
      const QImage picture(QString::fromUtf8(VN_SCREENS_DIR) + u"/SafeSetupScreenTest."_s + name + mode + u".png"_s);
      ASSERT_FALSE(picture.isNull()) << QString(name + mode).toStdString();
      QSet<QRgb> colours;
      for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
      }
      // Counted on every third pixel each way; a flat fill would give 1.
      EXPECT_GT(colours.size(), 8) << QString(name + mode).toStdString() << " looks blank";
    }
  }
}

}  // namespace
