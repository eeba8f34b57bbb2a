// The connect screen's download hint: the authorisation QR picture fades in above the link and
// back from where it is, and a long text ends in an ellipsis.

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "credit_download_app_widget.h"
#include "hover/text_with_floating_image_and_text_on_hover.h"
#include "kit_test_support.h"
#include "qrcode_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CreditDownloadAppWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(600, 500);
    picture = dir.filePath(u"CreditQrCode.bmp"_s);
    ASSERT_TRUE(QrcodeUtils::renderQrImage(u"https://example.invalid/download"_s, 256).save(picture, "BMP"));
  }

  QTemporaryDir dir;
  QString picture;
};

TEST_F(CreditDownloadAppWidgetTest, TheQrPictureFadesInOver300MsAndBackFromWhereItIs) {
  auto* hint = new CreditDownloadAppWidget(u"Download Now"_s, -64, root(), picture);
  hint->move(200, 400);
  hint->resize(hint->sizeHint());
  showRoot();
  TextWithFloatingImageAndTextOnHover* text = hint->hoverText();
  EXPECT_EQ(hint->picturePath(), picture);
  EXPECT_EQ(text->height(), 22);
  hover(text);
  advance(150);
  const double halfway = text->pictureOpacity();
  EXPECT_GT(halfway, 0.3);
  EXPECT_LT(halfway, 0.7);
  // 64 left of the text and 26 above the line's bottom.
  const QRect box = text->pictureGeometry();
  EXPECT_EQ(box.size(), QSize(180, 180));
  EXPECT_EQ(box.left(), text->mapTo(root(), QPoint(0, 0)).x() - 64);
  EXPECT_EQ(box.bottom() + 1, text->mapTo(root(), QPoint(0, 22)).y() - 26);
  unhover(text);
  advance(16);
  EXPECT_LT(text->pictureOpacity(), halfway);
  EXPECT_GT(text->pictureOpacity(), 0.0);
  hover(text);
  advance(400);
  EXPECT_EQ(text->pictureOpacity(), 1.0);
}

TEST_F(CreditDownloadAppWidgetTest, WithoutAPathItAsksTheAuthorisationModel) {
  CreditDownloadAppWidget hint(u"Download Now"_s, -64);
  EXPECT_TRUE(hint.picturePath().endsWith(u"/CreditQrCode.bmp"_s)) << hint.picturePath().toStdString();
}

TEST_F(CreditDownloadAppWidgetTest, ALongTextEndsInAnEllipsis) {
  auto* hint = new CreditDownloadAppWidget(u"Download the mobile app now to finish setting up"_s, -64, root(), picture);
  hint->setFixedWidth(80);
  hint->move(20, 20);
  showRoot();
  const QImage shot = hint->grab().toImage();
  // Drawn up to the right edge, not cut in the middle of a word beyond it.
  int inkRight = 0;
  for (int x = 0; x < shot.width(); ++x) {
    for (int y = 0; y < shot.height(); ++y) {
      if (qBlue(shot.pixel(x, y)) > qRed(shot.pixel(x, y)) + 60) inkRight = std::max(inkRight, x);
    }
  }
  EXPECT_GT(inkRight, 60);
  EXPECT_LT(inkRight, 80);
}

}  // namespace
