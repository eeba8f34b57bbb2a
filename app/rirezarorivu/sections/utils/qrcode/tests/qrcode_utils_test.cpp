#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtWidgets/QLabel>

// The reader's results as UTF-8 text.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <memory>

#include "await_task.h"
#include "module_places.h"
#include "qr_encoder_port.h"
#include "qrcode_utils.h"
#include "recording_logger.h"
#include "scoped_env.h"
#include "temp_dir_test.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What a phone's reader makes of the picture: the decoded text, "" when it finds no QR code.
QString decode(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX,
                              static_cast<int>(image.bytesPerLine()));
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setIsPure(true));
  return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

class QrcodeUtilsTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    QrcodeUtils::resetCacheForTest();
  }
  void TearDown() override {
    QrcodeUtils::resetCacheForTest();
    VnLogger::setImpl(nullptr);
  }
  QStringList entries(const QString& folder) const { return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot); }
  vn::test::RecordingLogger log;
};

TEST_F(QrcodeUtilsTest, WritesADecodablePictureAndReplacesTheOldOne) {
  const QString path = filePath(u"image/ExtendScreenQrCode.png"_s);
  for (const QString& content : {u"abc"_s, u"https://example.com/extend?code=8f2c&device=Łódź-7"_s}) {
    SCOPED_TRACE(content.toStdString());
    EXPECT_EQ(vn::test::awaitTask(QrcodeUtils::generateExtendScreenQrCodeImageFile(content, path)), path);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage picture = reader.read();
    EXPECT_EQ(picture.size(), QSize(640, 640));
    EXPECT_EQ(decode(picture), content);
    EXPECT_EQ(entries(filePath(u"image"_s)), QStringList{u"ExtendScreenQrCode.png"_s});
  }
}

// The picture is drawn, encoded and written away from the UI thread: the call comes back at once,
// the window's loop runs meanwhile, and the picture is there when the task ends.
TEST_F(QrcodeUtilsTest, WritingThePictureLeavesTheUiThreadFree) {
  const QString path = filePath(u"image/ExtendScreenQrCode.png"_s);
  QCoro::Task<QString> writing = QrcodeUtils::generateExtendScreenQrCodeImageFile(u"https://example.com/x"_s, path);
  EXPECT_FALSE(writing.isReady()) << "the UI thread waited for the picture";
  bool loopRan = false;
  QTimer::singleShot(0, [&loopRan] { loopRan = true; });
  EXPECT_EQ(vn::test::awaitTask(std::move(writing)), path);
  EXPECT_TRUE(loopRan);
  EXPECT_EQ(decode(QImage(path)), u"https://example.com/x"_s);
}

TEST_F(QrcodeUtilsTest, FailuresGiveTheEmptyTextAndLeaveNoTemporaryFile) {
  EXPECT_EQ(vn::test::awaitTask(QrcodeUtils::generateExtendScreenQrCodeImageFile(u"abc"_s, QString())), QString());
  EXPECT_EQ(log.matching(u"warning:[QrcodeUtils] generateExtendScreenQrCodeImageFile failed, qrCodeImagePath is empty"_s).size(), 1);
  EXPECT_TRUE(QDir(dirPath()).isEmpty());

  // A file where the folder should be: the folder cannot be made, whoever runs the test.
  writeFile(u"blocker"_s, "x");
  const QString blocked = filePath(u"blocker/image/x.png"_s);
  EXPECT_EQ(vn::test::awaitTask(QrcodeUtils::generateExtendScreenQrCodeImageFile(u"abc"_s, blocked)), QString());
  EXPECT_EQ(log.matching(u"error:[QrcodeUtils] generateExtendScreenQrCodeImageFile error: "_s).size(), 1);

  // A folder where the picture should be: the temporary file is written, the rename fails.
  ASSERT_TRUE(QDir().mkpath(filePath(u"taken/x.png/inner"_s)));
  EXPECT_EQ(vn::test::awaitTask(QrcodeUtils::generateExtendScreenQrCodeImageFile(u"abc"_s, filePath(u"taken/x.png"_s))),
            QString());
  EXPECT_TRUE(entries(filePath(u"taken"_s)).isEmpty());
  EXPECT_EQ(entries(dirPath()), QStringList{u"blocker"_s});
}

// The encoding comes from a module opened on the first picture: the build's gives the smallest
// code that holds a text, as dark and light modules only, and no code for a text none holds,
// which the picture is null for; places without it, or with a file that is no such module, give
// no encoder and say why.
TEST(QrEncoderModuleTest, TheBuildsModuleEncodesAndOtherPlacesSayWhyTheyGiveNone) {
  const QrEncoderApi* encoder = qrEncoderApi();
  ASSERT_NE(encoder, nullptr) << qrEncoderLoadError().toStdString();
  const QrMatrix code = encoder->encode("abc");
  ASSERT_EQ(code.width, 21);
  ASSERT_EQ(code.modules.size(), 21 * 21);
  // The top row of the smallest code begins with a finder's seven dark modules and its light edge.
  EXPECT_EQ(code.modules.left(8), QByteArray("\1\1\1\1\1\1\1\0", 8));
  EXPECT_EQ(code.modules.count('\0') + code.modules.count('\1'), code.modules.size());
  const QByteArray tooLong(3000, 'x');
  EXPECT_EQ(encoder->encode(tooLong).width, 0);
  EXPECT_TRUE(QrcodeUtils::renderQrImage(QString::fromLatin1(tooLong)).isNull());

  vn::test::expectNoModuleFromPlacesWithout(u"libvn_qr_encoder.so"_s, [](const QStringList& paths, QString* error) {
    return openQrEncoderModule(paths, error) != nullptr;
  });
}

TEST_F(QrcodeUtilsTest, PicturePathsComeFromTheProgramDataRootAndAreKeptPerName) {
  const vn::test::ScopedEnv programData("VN_PROGRAMDATA_DIR", dirPath().toUtf8());
  EXPECT_EQ(QrcodeUtils::getQrCodeImagePath(QString()), QString());
  const QString credit = dirPath() + u"/Pexa/Tarvel/image/CreditQrCode.bmp"_s;
  EXPECT_EQ(QrcodeUtils::getQrCodeImagePath(u"CreditQrCode.bmp"_s), credit);
  EXPECT_EQ(QrcodeUtils::getQrCodeImagePath(u"CreditQrCode.bmp"_s, u"/elsewhere"_s), credit);
  EXPECT_EQ(QrcodeUtils::getQrCodeImagePath(u"ExtendScreenQrCode.png"_s, u"/home/u/.local/share"_s),
            u"/home/u/.local/share/Pexa/Tarvel/image/ExtendScreenQrCode.png"_s);
  // The empty name was not kept: the next caller still gets an answer for a real name.
  EXPECT_EQ(QrcodeUtils::getQrCodeImagePath(QString(), u"/x"_s), QString());
}

TEST(QrcodeUtilsRoot, OnlyTrailingProductFoldersAreDropped) {
  const QList<std::pair<QString, QString>> cases{
      {u"/home/u/.local/share/Pexa/Tarvel"_s, u"/home/u/.local/share"_s},
      {u"/home/u/.local/share/Pexa"_s, u"/home/u/.local/share"_s},
      {u"/home/u/.local/share/Tarvel"_s, u"/home/u/.local/share"_s},
      {u"/home/u/.local/share/Pexa/TarvelRemote"_s, u"/home/u/.local/share/Pexa/TarvelRemote"_s},
      {u"/data/Tarvel/Pexa"_s, u"/data/Tarvel"_s},
  };
  for (const auto& [folder, root] : cases) EXPECT_EQ(QrcodeUtils::stripProductFolders(folder), root) << folder.toStdString();
}

TEST(QrcodeFrame, TheCardHoldsItsChildAndGreysOutWhenMasked) {
  auto parent = std::make_unique<QWidget>();
  auto* plain = QrcodeUtils::buildFrame(parent.get(), 180, new QLabel(u"qr"_s), false, 8, 0.5, 8, 180);
  EXPECT_EQ(plain->size(), QSize(180, 180));
  EXPECT_EQ(plain->findChild<QWidget*>(u"qrcodeBackdrop"_s), nullptr);
  QWidget* frame = plain->findChild<QWidget*>(u"qrcodeFrame"_s);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->graphicsEffect(), nullptr);
  EXPECT_EQ(frame->layout()->contentsMargins(), QMargins(8, 8, 8, 8));
  EXPECT_NE(frame->findChild<QLabel*>(), nullptr);

  auto* masked = QrcodeUtils::buildFrame(parent.get(), 158, new QLabel(u"qr"_s), true, 8.849, 0.1, 7, 158,
                                         QColor(Qt::transparent), 0);
  EXPECT_EQ(masked->size(), QSize(158, 158));
  EXPECT_NE(masked->findChild<QWidget*>(u"qrcodeBackdrop"_s), nullptr);
  EXPECT_NE(masked->findChild<QWidget*>(u"qrcodeFrame"_s)->graphicsEffect(), nullptr);
}

}  // namespace
