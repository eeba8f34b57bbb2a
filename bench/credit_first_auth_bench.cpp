// The first-authorisation dialog from creation to its first paint (the password-free card, the
// code picture, the methods card and the footer, in the kit's dialog frame), against an empty
// kit dialog frame of the same 600 width, in the same run.

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <memory>

#include "bench_pairs.h"
#include "credit_auth_tracking.h"
#include "credit_first_auth_dialog.h"
#include "credit_qr_overlay_controller.h"
#include "dialog/pexa_alert_dialog.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The size is settled before the canvas is made, since the pixmap takes the widget's size at that
// moment. Rendering goes straight into the pixmap, so the widget is never shown, and DoNotOptimize
// keeps the result from being discarded.
void paintOnce(QWidget* widget) {
  widget->adjustSize();
  QPixmap canvas(widget->size());
  widget->render(&canvas);
  benchmark::DoNotOptimize(canvas);
}

void BM_CreditFirstAuthDialogFirstPaint(benchmark::State& state) {
  // Removes the folder and the picture in it when the function returns, so it has to outlive the
  // loop.
  QTemporaryDir folder;
  const QString picture = QDir(folder.path()).filePath(u"CreditQrCode.bmp"_s);
  QImage code(66, 66, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so it is filled before saving.
  code.fill(Qt::white);
  code.save(picture, "BMP");
  // Declared outside the loop: its setup is not timed, and the address handed to each dialog stays
  // valid until that dialog is destroyed.
  CreditQrOverlayController controller;
  auto tracking = std::make_shared<CreditAuthTracking>(CreditAuthTracking::Sender());
  for (auto _ : state) {
    // Built anew each time because the dialog's constructor is given it by move. The dialog's
    // destruction at the end of the pass is timed too.
    CreditFirstAuthInputs inputs;
    inputs.onApply = [](bool, QWidget*) {};
    inputs.onRefreshQr = [](bool) {};
    inputs.controller = &controller;
    inputs.qrImagePath = picture;
    inputs.tracking = tracking;
    inputs.close = [](QWidget*, std::optional<bool>) {};
    CreditFirstAuthDialog dialog(std::move(inputs));
    paintOnce(&dialog);
  }
}
BENCHMARK(BM_CreditFirstAuthDialogFirstPaint)->Unit(benchmark::kMillisecond);

void BM_EmptyAlertDialogFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    PexaAlertDialog::Options options;
    options.showHeader = false;
    options.showFooter = false;
    options.showCloseButton = false;
    options.width = 600;
    PexaAlertDialog dialog(std::move(options));
    paintOnce(&dialog);
  }
}
BENCHMARK(BM_EmptyAlertDialogFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin on construction; a platform already
  // set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"first-authorisation dialog vs empty 600-wide dialog frame, creation to first paint",
                                    "BM_CreditFirstAuthDialogFirstPaint", "BM_EmptyAlertDialogFirstPaint"}});
}
