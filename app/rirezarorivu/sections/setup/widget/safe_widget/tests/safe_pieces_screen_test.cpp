// The security page pieces under a virtual display: the photo cases run there on the real
// platform (pictures kept as SafePiecesScreenTest.*), and each picture shows a drawn page.
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SafePiecesScreenTest, TheSecurityPiecesDrawUnderADisplay) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_SAFE_PIECES_TESTS), {u"--gtest_filter=SafePiecesPhotoTest.*"_s});
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  EXPECT_FALSE(output.contains(u"SKIPPED"_s)) << output.toStdString();
  for (const QString& name : {u"global"_s, u"blacklistLoading"_s, u"blacklistLoaded"_s, u"leaveConfirmation"_s}) {
    const QImage picture(QString::fromUtf8(VN_SCREENS_DIR) + u"/SafePiecesScreenTest."_s + name + u".png"_s);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3) {
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
  }
}

}  // namespace
