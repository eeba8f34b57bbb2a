// The connecting overlay: one layer however often it is shown, the tip, the barrier, and a system
// back that does nothing while it is up.

#include "ble_loading.h"

#include "l10n_locale.h"
#include "localization_scope.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class KeyCatcher final : public QWidget {
 public:
  int backs = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) ++backs;
  }
};

TEST(BleLoadingTest, OneOverlayWithTheTipAndABackThatDoesNothing) {
  qputenv("VN_ASSETS_DIR", VN_ASSETS_DIR);
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  KeyCatcher window;
  window.resize(400, 700);
  window.setStyleSheet(u"background: #FFFFFF;"_s);
  window.show();
  window.activateWindow();
  window.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  BleLoading::show(&window);
  BleLoading::show(&window);
  EXPECT_EQ(window.findChildren<QWidget*>(u"bleLoading"_s, Qt::FindDirectChildrenOnly).size(), 1);
  ASSERT_NE(BleLoading::layer(), nullptr);
  EXPECT_EQ(BleLoading::layer()->geometry(), window.rect());
  const auto* tip = BleLoading::layer()->findChild<QLabel*>(u"bleLoadingTip"_s);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), u"Connecting to device, please wait..."_s);

  // The barrier darkens the window; the box near the top stays light.
  const QImage picture = window.grab().toImage();
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  picture.save((QString::fromUtf8(VN_SCREENS_DIR) + QStringLiteral("/BleLoadingTest.png")));
  const QColor corner = picture.pixelColor(5, picture.height() - 5);
  EXPECT_LT(corner.red(), 200);
  const QWidget* box = BleLoading::layer()->findChild<QWidget*>(u"bleLoadingBox"_s);
  ASSERT_NE(box, nullptr);
  EXPECT_LT(box->geometry().top(), 200);
  // The spinner turns above the tip: some of the box's upper half is neither white nor grey.
  const QRect spinnerArea(box->geometry().left(), box->geometry().top(), box->width(), box->height() / 2);
  int marked = 0;
  for (int y = spinnerArea.top(); y < spinnerArea.bottom(); ++y) {
    for (int x = spinnerArea.left(); x < spinnerArea.right(); ++x) {
      if (picture.pixelColor(x, y).lightness() < 230) ++marked;
    }
  }
  EXPECT_GT(marked, 50);

  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Back);
  EXPECT_EQ(window.backs, 0);

  BleLoading::dismiss();
  EXPECT_FALSE(BleLoading::isShown());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(window.backs, 1);
  BleLoading::dismiss();  // without an overlay: nothing to remove
  EXPECT_FALSE(BleLoading::isShown());
}

}  // namespace
