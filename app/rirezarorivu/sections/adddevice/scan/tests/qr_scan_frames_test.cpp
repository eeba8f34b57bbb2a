// The camera folder's frames and the reader behind them.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "module_places.h"
#include "qr_code_decoder.h"
#include "qr_frame_source.h"
#include "qr_reader_port.h"
#include "qrcode_utils.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Both picture tests and the decoder tests draw their input here, so each starts from a picture
// whose text is known exactly.
QImage codeOf(const QString& text, int size = 360) { return QrcodeUtils::renderQrImage(text, size); }

TEST(QrScanFramesTest, TheReaderFindsQrCodesAndNothingInOtherPictures) {
  // framed() sets the code on a camera-sized picture first, so the reader has to find it inside a
  // larger image. Comparing whole lists also rules out a second or repeated hit.
  EXPECT_EQ(QrCodeDecoder::decode(QrFolderFrameSource::framed(codeOf(u"https://app/#vnid.q1"_s))),
            QList<DecodedQrCode>{{u"https://app/#vnid.q1"_s}});
  QImage blank(640, 480, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_TRUE(QrCodeDecoder::decode(blank).isEmpty());
  // A null QImage has no pixels at all; it must give the same empty list as a blank picture.
  EXPECT_TRUE(QrCodeDecoder::decode(QImage()).isEmpty());
}

// The reading comes from a module opened on the first picture read: the build's reads a picture
// in whatever pixels it comes; places without it, or with a file that is no such module, give no
// reader and say why.
TEST(QrReaderModuleTest, TheBuildsModuleReadsEveryPixelFormatAndOtherPlacesSayWhyTheyGiveNone) {
  const QrReaderApi* reader = qrReaderApi();
  // Asserted, since the loop below dereferences the reader; the load error is printed to tell why
  // the module did not open.
  ASSERT_NE(reader, nullptr) << qrReaderLoadError().toStdString();
  const QImage frame = QrFolderFrameSource::framed(codeOf(u"any pixels"_s));
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale8,
                                      QImage::Format_RGB888, QImage::Format_Mono}) {
    EXPECT_EQ(reader->read(frame.convertToFormat(format)), QStringList{u"any pixels"_s}) << format;
  }
  EXPECT_TRUE(reader->read(QImage()).isEmpty());

  vn::test::expectNoModuleFromPlacesWithout(u"libvn_qr_reader.so"_s, [](const QStringList& paths, QString* error) {
    return openQrReaderModule(paths, error) != nullptr;
  });
}

TEST(QrScanFramesTest, TheFolderPlaysItsNewestPictureAsCameraFrames) {
  QTemporaryDir folder;
  QrFolderFrameSource source(folder.path());
  QSignalSpy frames(&source, &QrFrameSource::frame);
  source.start();
  // No event loop has run since start(), so this covers what start() itself emits.
  EXPECT_TRUE(frames.isEmpty()) << "an empty folder shows nothing";
  // The text file is written before the picture, so a source that took any file would show itself
  // in the first frames.
  QFile junk(folder.filePath(u"notes.txt"_s));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  ASSERT_TRUE(codeOf(u"first"_s).save(folder.filePath(u"a.png"_s)));
  // Frames arrive while waitUntil() lets events run. The last one is examined, since several may
  // have come by then.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !frames.isEmpty(); }, 3000));
  const QImage frame = frames.last().at(0).value<QImage>();
  EXPECT_EQ(frame.size(), QSize(1280, 720));
  EXPECT_EQ(QrCodeDecoder::decode(frame), QList<DecodedQrCode>{{u"first"_s}});
  // A larger picture is fitted into the frame, not cut.
  EXPECT_EQ(QrFolderFrameSource::framed(QImage(2560, 2560, QImage::Format_RGB32)).size(), QSize(1280, 720));
  source.stop();
  EXPECT_FALSE(source.running());
}

TEST(QrScanFramesTest, FramesOfferedWhileOneIsReadAreDropped) {
  QrCodeDecoder decoder;
  QSignalSpy detected(&decoder, &QrCodeDecoder::detected);
  const QImage frame = QrFolderFrameSource::framed(codeOf(u"held"_s));
  // The three offers follow each other without waiting for a result: the first is taken, the next
  // two are refused and counted, giving dropped() == 2. The accepted frame is not part of that
  // count.
  ASSERT_TRUE(decoder.offer(frame));
  EXPECT_FALSE(decoder.offer(frame));
  EXPECT_FALSE(decoder.offer(frame));
  EXPECT_EQ(decoder.dropped(), 2);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !detected.isEmpty(); }, 5000));
  // Three offers give one detection, so a refused frame is not kept for later reading.
  EXPECT_EQ(detected.size(), 1);
  EXPECT_FALSE(decoder.busy());
  EXPECT_TRUE(decoder.offer(frame)) << "taken again once the reader is free";
}

}  // namespace
