// The account settings page under a virtual display: the widget cases run there on the real
// platform (pictures kept as AccountPageScreenTest.*), and each picture shows a drawn page.
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AccountPageScreenTest, TheAccountPagesDrawUnderADisplay) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_ACCOUNT_TESTS));
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  EXPECT_FALSE(output.contains(u"SKIPPED"_s)) << output.toStdString();
  for (const QString& name : {u"accountPage"_s, u"nicknameError"_s, u"identityStep"_s, u"phoneNumberStep"_s,
                              u"numberTaken"_s, u"bindingFailed"_s, u"switchDialog"_s}) {
    const QImage picture(QString::fromUtf8(VN_SCREENS_DIR) + u"/AccountPageScreenTest."_s + name + u".png"_s);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3) {
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
  }
}

}  // namespace
