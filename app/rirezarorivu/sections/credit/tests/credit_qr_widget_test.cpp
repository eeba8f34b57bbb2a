// The first-authorisation dialog's QR card, in a window root as the dialog shows it: the picture
// or its empty box, the overlay asking to confirm on the phone, and the enlarged view.

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "credit_qr_widget.h"
#include "image/image_refresh_widget.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "qr_code/qr_code_zoom_viewer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CreditQrWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(600, 500);
    area = new QWidget(root());
    // The area is smaller than the 600 x 500 root on purpose of measure: a zoom view that covered
    // the root instead would have a different size.
    area->setGeometry(20, 20, 560, 460);
    showRoot();
    // A plain black square is enough, since the tests look at loading and layout and never read a
    // code from it.
    QImage code(64, 64, QImage::Format_RGB32);
    code.fill(Qt::black);
    picturePath = dir.filePath(u"CreditQrCode.bmp"_s);
    // If saving fails, GoogleTest skips the test body but still runs TearDown.
    ASSERT_TRUE(code.save(picturePath, "BMP"));
  }
  void TearDown() override {
    // Objects released with deleteLater wait for an event loop that does not run here, so they are
    // deleted now, before the base class takes its part down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KitTest::TearDown();
  }

  CreditQrWidget* make(CreditQrWidget::Options options) {
    // Overrides any coverKey the caller set, so the enlarged view always belongs to the test's
    // area. The area owns the returned widget.
    options.coverKey = area;
    auto* widget = new CreditQrWidget(std::move(options), area);
    widget->move(40, 40);
    widget->show();
    return widget;
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  QTemporaryDir dir;
  QString picturePath;
  QWidget* area = nullptr;
};

TEST_F(CreditQrWidgetTest, AMissingFileDrawsTheEmptyCard) {
  // An empty path and a path to a file that does not exist must look the same.
  for (const QString& path : {QString(), QDir(dir.path()).filePath(u"missing.bmp"_s)}) {
    CreditQrWidget* widget = make({.imagePath = path});
    EXPECT_FALSE(widget->hasPicture());
    EXPECT_EQ(widget->size(), QSize(160, 164));
    auto* card = widget->findChild<QWidget*>(u"creditQrCard"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->size(), QSize(160, 164));
    auto* empty = widget->findChild<QWidget*>(u"creditQrEmptyPicture"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), QSize(144, 144));
    EXPECT_EQ(widget->findChild<ImageRefreshWidget*>(), nullptr);
    EXPECT_EQ(widget->overlay(), nullptr);
    // Deleted directly, so the next round starts with an empty area.
    delete widget;
  }
}

TEST_F(CreditQrWidgetTest, ThePictureSitsCentredInItsFrameAndZoomsTo268) {
  CreditQrWidget* widget = make({.imagePath = picturePath, .imageId = u"1"_s});
  ASSERT_TRUE(widget->hasPicture());
  auto* picture = widget->findChild<ImageRefreshWidget*>(u"creditQrPicture"_s);
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->picture().isNull());
  EXPECT_EQ(picture->size(), QSize(144, 144));
  const QPoint inCard = picture->mapTo(widget, QPoint(0, 0));
  // The 144 square is centred in the 160 x 164 card: (160 - 144) / 2 = 8 across and (164 - 144) /
  // 2 = 10 down.
  EXPECT_EQ(inCard, QPoint(8, 10));
  QrCodeZoomViewer* viewer = widget->zoomViewer();
  viewer->openZoomOverlay();
  ASSERT_TRUE(viewer->isOpen());
  EXPECT_EQ(viewer->displaySize(), 268);
  // The enlarged view covers the dialog area it was given.
  ASSERT_TRUE(viewer->coveredRect().has_value());
  // 560 x 460, the size of the area and not that of the root.
  EXPECT_EQ(viewer->coveredRect()->size(), area->size());
  viewer->removeOverlay();
}

TEST_F(CreditQrWidgetTest, WithTheOverlayTheZoomStaysShutAndTheLinkAsksForANewCode) {
  int refreshed = 0;
  CreditQrWidget* widget = make({.imagePath = picturePath, .showOverlay = true, .onRefresh = [&] { ++refreshed; }});
  ASSERT_NE(widget->overlay(), nullptr);
  EXPECT_EQ(widget->overlay()->geometry(), QRect(0, 0, 160, 164));
  auto* ask = widget->findChild<QLabel*>(u"bindCreditPls"_s);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->text(), u"Please confirm\non phone"_s);
  // While the overlay asks for confirmation, the request to open must be ignored, not queued for
  // later.
  widget->zoomViewer()->openZoomOverlay();
  EXPECT_FALSE(widget->zoomViewer()->isOpen());
  // The picture is dimmed under the backdrop.
  EXPECT_NE(widget->findChild<QWidget*>(u"qrcodeBackdrop"_s), nullptr);
  auto* link = widget->findChild<QLabel*>(u"bindCreditRefresh"_s);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  // Space between the bottom of the text and the top of the link, at least 12.
  EXPECT_GE(link->y() - (ask->y() + ask->height()), 12);
  QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
  EXPECT_EQ(refreshed, 1);
  // The dialog answers with a new code: the overlay goes and the picture is read again.
  widget->setOptions({.imagePath = picturePath, .imageId = u"2"_s, .coverKey = area});
  // Parts replaced by setOptions may still be waiting for their deferred deletion; without this
  // step the searches below could find the old ones.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(widget->overlay(), nullptr);
  // Exactly one viewer: new options must not leave a second one beside the first.
  EXPECT_EQ(widget->findChildren<QrCodeZoomViewer*>().size(), 1);
  widget->zoomViewer()->openZoomOverlay();
  EXPECT_TRUE(widget->zoomViewer()->isOpen());
  widget->zoomViewer()->removeOverlay();
}

}  // namespace
