// Frames a second of the scanner's reading path at 1280 × 720: the camera folder's frame, handed
// to the reader off the UI thread and back, against the bare reader on the same frames, in the
// same run.

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <ZXing/ReadBarcode.h>

#include "qr_code_decoder.h"
#include "qr_frame_source.h"
#include "qrcode_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QImage heldCode() {
  static const QImage frame =
      QrFolderFrameSource::framed(QrcodeUtils::renderQrImage(u"https://app.example/#vnid.bench-id-0001"_s, 420))
          .convertToFormat(QImage::Format_RGB32);
  return frame;
}

// The bare reader on the frame as the camera gives it.
void BM_BareReadBarcodes(benchmark::State& state) {
  const QImage frame = heldCode();
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  std::size_t found = 0;
  for (auto _ : state) {
    const ZXing::ImageView view(frame.constBits(), frame.width(), frame.height(), ZXing::ImageFormat::BGRX,
                                static_cast<int>(frame.bytesPerLine()));
    found += ZXing::ReadBarcodes(view, hints).size();
  }
  if (found != static_cast<std::size_t>(state.iterations())) state.SkipWithError("the code was not read");
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The scanner's path: the folder source's newest frame, offered to the reader, read on a worker
// thread and delivered back on the event loop.
void BM_FrameSeamAndDecoder(benchmark::State& state) {
  QTemporaryDir folder;
  heldCode().save(folder.filePath(u"held.png"_s));
  QrFolderFrameSource source(folder.path());
  QrCodeDecoder decoder;
  int detections = 0;
  QObject::connect(&decoder, &QrCodeDecoder::detected, [&detections](const QList<DecodedQrCode>&) { ++detections; });
  for (auto _ : state) {
    const QImage frame = source.newest();
    QEventLoop loop;
    QObject::connect(&decoder, &QrCodeDecoder::frameRead, &loop, &QEventLoop::quit);
    if (!decoder.offer(frame)) {
      state.SkipWithError("the reader was busy");
      break;
    }
    loop.exec();
  }
  if (detections != state.iterations()) state.SkipWithError("the code was not read");
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BareReadBarcodes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameSeamAndDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
