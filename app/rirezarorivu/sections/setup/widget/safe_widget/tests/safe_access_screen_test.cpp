// The access restrictions of the security page under a virtual display: the photo cases run there on the real platform
// (pictures kept as SafeAccessScreenTest.*), and each picture shows a drawn page.
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SafeAccessScreenTest, TheAccessRestrictionsDrawUnderADisplay) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_SAFE_ACCESS_TESTS), {u"--gtest_filter=Themes/SafeAccessPhotoTest.*"_s});
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(u"[  PASSED  ] 2 tests"_s)) << output.toStdString();
  for (const QString& mode : {u"Light"_s, u"Dark"_s}) {
    for (const QString& name : {u"ipFilterWithList"_s, u"globalSection"_s, u"noDisturbPickerOpen"_s, u"domainOff"_s, u"domainOn"_s,
                                u"domainDialog"_s}) {
      const QImage picture(QString::fromUtf8(VN_SCREENS_DIR) + u"/SafeAccessScreenTest."_s + name + mode + u".png"_s);
      ASSERT_FALSE(picture.isNull()) << QString(name + mode).toStdString();
      QSet<QRgb> colours;
      for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
      }
      EXPECT_GT(colours.size(), 8) << QString(name + mode).toStdString() << " looks blank";
    }
  }
  // The dialog over the back end's configuration page, in the real web view.
  QProcess road;
  road.setProcessEnvironment(display.environmentFor());
  road.setProcessChannelMode(QProcess::MergedChannels);
  road.start(QString::fromUtf8(VN_SAFE_ACCESS_WEB_E2E_TESTS), {u"--gtest_filter=DomainVisitWebE2eTest.TheConfigurationPages*"_s});
  ASSERT_TRUE(road.waitForStarted(5000));
  ASSERT_TRUE(road.waitForFinished(150000));
  const QString roadOutput = QString::fromUtf8(road.readAll());
  EXPECT_EQ(road.exitCode(), 0) << roadOutput.toStdString();
  const QImage dialog(QString::fromUtf8(VN_SCREENS_DIR) + u"/SafeAccessScreenTest.domainDialogOverThePageLight.png"_s);
  ASSERT_FALSE(dialog.isNull());
  // The page's blue Save button is drawn inside the dialog.
  int blue = 0;
  for (int y = 0; y < dialog.height(); ++y) {
    for (int x = 0; x < dialog.width(); ++x) {
      const QRgb p = dialog.pixel(x, y);
      blue += (qAbs(qRed(p) - 0x37) < 20 && qAbs(qGreen(p) - 0x73) < 20 && qAbs(qBlue(p) - 0xF5) < 20) ? 1 : 0;
    }
  }
  EXPECT_GT(blue, 200) << "the page is not drawn in the dialog";
}

}  // namespace
