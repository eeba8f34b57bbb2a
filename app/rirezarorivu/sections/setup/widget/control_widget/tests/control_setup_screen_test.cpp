// The control page under a virtual display: its photograph cases run there on the real platform
// (pictures kept as ControlSetupScreenTest.*), and each picture shows a drawn page.
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the widget test program as a child process inside the virtual display, limited to the
// photograph cases, and then checks the files it left behind.
TEST(ControlSetupScreenTest, ThePageAndItsStatesDrawInBothLooksUnderADisplay) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_CONTROL_SETUP_TESTS), {u"--gtest_filter=ControlSetupPhotoTest.*"_s});
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  // A skipped case still ends with exit code 0, so the output is searched as well.
  EXPECT_FALSE(output.contains(u"SKIPPED"_s)) << output.toStdString();
  for (const QString& look : {u"Light"_s, u"Dark"_s}) {
    for (const QString& name : {u"signedOut"_s, u"signedIn"_s, u"duplicate"_s, u"keyboardMenu"_s, u"devices"_s}) {
      // The name matches what photograph() writes on xcb, for example
      // ControlSetupScreenTest.signedOutLight.png.
      const QImage picture(QString::fromUtf8(VN_SCREENS_DIR) + u"/ControlSetupScreenTest."_s + name + look + u".png"_s);
      ASSERT_FALSE(picture.isNull()) << QString(name + look).toStdString();
      QSet<QRgb> colours;
      for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
      }
      // Over eight colours among every third pixel is the same measure photograph() applies,
      // repeated here on the saved file.
      EXPECT_GT(colours.size(), 8) << QString(name + look).toStdString() << " looks blank";
    }
  }
}

}  // namespace
