// The settings input under a virtual display with a window manager: its photo case runs there on
// the real platform (pictures kept as SetupInputScreenTest.*), and each picture shows the four
// drawn inputs, not a blank window.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"
#include "window_manager_session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SetupInputScreenTest, TheInputsLooksDrawUnderADisplay) {
  const QString folder = QString::fromUtf8(VN_SCREENS_DIR);
  const QStringList names{u"setupInputLight"_s, u"setupInputDark"_s};
  // Pictures of an earlier run prove nothing.
  for (const QString& name : names) QFile::remove(folder + u"/SetupInputScreenTest."_s + name + u".png"_s);
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  vn::test::WindowManagerSession manager(display);
  ASSERT_TRUE(manager.ready()) << "openbox did not start (scripts/install-deps installs it)";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_SETUP_CELL_TESTS), {u"--gtest_filter=SetupInputPhotoTest.*"_s});
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(90000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
  for (const QString& name : names) {
    const QImage picture(folder + u"/SetupInputScreenTest."_s + name + u".png"_s);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_GE(picture.width(), 400) << name.toStdString() << " is cut";
    EXPECT_GE(picture.height(), 300) << name.toStdString() << " is cut";
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2) {
      for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 12) << name.toStdString() << " looks blank";
  }
}

}  // namespace
