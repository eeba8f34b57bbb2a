// The shortcut list, the floating bar and the add page under a virtual display: the widget cases
// run there with the real platform (pictures kept as ShortcutScreenTest.*), and a real pointer
// drags a shortcut onto another.
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ShortcutScreenTest, TheListBarAndAddPageDrawAndADragReordersUnderADisplay) {
  vn::test::VirtualDisplay display;
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_SHORTCUT_VIEW_TESTS), {u"--gtest_filter=ShortcutListTest.*:AddShortcutTest.*"_s});
  ASSERT_TRUE(cases.waitForStarted(5000));
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  EXPECT_FALSE(output.contains(u"SKIPPED"_s)) << output.toStdString();
  for (const QString& name : {u"empty"_s, u"page1"_s, u"page2"_s, u"edit"_s, u"editDark"_s, u"floatingBar"_s,
                              u"addLandscape"_s, u"addPortraitDark"_s}) {
    const QImage picture(QString::fromUtf8(VN_SCREENS_DIR) + u"/ShortcutScreenTest."_s + name + u".png"_s);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3) {
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
  }
}

}  // namespace
