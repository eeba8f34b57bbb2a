// add-device-gallery --scanner: the QR scanner pushed over an account page on the real router.
// Without VN_ADD_DEVICE_GALLERY_STATE it scans what the camera gives (VN_QR_CAMERA_DIR: the
// demo's camera folder) and hands every code to the real owners. The screen test's states:
// "scan-view" (a camera picture without a code), "scan-foreign" (a code from elsewhere: its
// sheet), "scan-unsupported" (an ad code: the alert) and "scan-help" (the help sheet), each
// optionally followed by "-dark". Prints the window-relative geometry of the parts as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "dialog/unified_alert_dialog.h"
#include "localization_scope.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_ssl_cert.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "qr_frame_source.h"
#include "qr_scan_nav.h"
#include "qrcode_utils.h"
#include "router_kit_bridge.h"
#include "scan_code_help_widget.h"
#include "scan_code_services.h"
#include "scan_code_widget.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The real owners, with the camera playing one picture of the gallery's own.
class GalleryServices final : public ScanCodeServices {
 public:
  explicit GalleryServices(QString folder) : _folder(std::move(folder)) {}
  QrFrameSource* createFrameSource(QObject* parent) override { return new QrFolderFrameSource(_folder, parent); }

 private:
  QString _folder;
};

// A desk seen by the camera: a soft gradient with a few shapes, and no code.
QImage cameraScene() {
  QImage scene(1280, 720, QImage::Format_RGB32);
  QPainter painter(&scene);
  QLinearGradient light(0, 0, 1280, 720);
  light.setColorAt(0, QColor(0x6B, 0x74, 0x80));
  light.setColorAt(1, QColor(0x2E, 0x33, 0x3A));
  painter.fillRect(scene.rect(), light);
  painter.setBrush(QColor(0xD8, 0xD2, 0xC4));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRect(420, 200, 440, 300), 24, 24);
  return scene;
}

QJsonObject placeOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

template <typename T>
T* shownChild(const QWidget* root, const QString& name) {
  for (T* widget : root->findChildren<T*>(name)) {
    if (widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace

int runScannerGallery(QApplication& application) {
  Q_UNUSED(application);
  QString state = qEnvironmentVariable("VN_ADD_DEVICE_GALLERY_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  if (dark) state.chop(5);
  if (state.startsWith(u"scan-"_s)) state = state.mid(5);
  // The gallery lives among the test programs; the app's pictures lie beside the app.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) {
    qputenv("VN_ASSETS_DIR", QString(QCoreApplication::applicationDirPath() + u"/../bin"_s).toUtf8());
  }
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  RouterKitBridge::install();

  QTemporaryDir camera;
  if (!state.isEmpty()) {
    if (state == u"foreign"_s) {
      QrcodeUtils::renderQrImage(u"https://example.org/x"_s, 360).save(camera.filePath(u"code.png"_s));
    } else if (state == u"unsupported"_s) {
      QrcodeUtils::renderQrImage(u"https://127.0.0.1:18443/s/x?action=view_ad"_s, 360).save(camera.filePath(u"code.png"_s));
    } else {
      cameraScene().save(camera.filePath(u"desk.png"_s));
    }
    ScanCodeServices::install(std::make_shared<GalleryServices>(camera.path()));
  }

  QWidget window;
  window.setWindowTitle(u"vn-add-device-gallery"_s);
  window.resize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* info = new QLabel(u"Account"_s);
  info->setAlignment(Qt::AlignCenter);
  auto* delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(info, u"/info"_s)},
                                          u"scannerGallery"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  window.show();

  // The back end's roots, as the app trusts them at start.
  QCoro::Task<> trusting = defaultSecurityContextInitPexaSSLCert();
  Q_UNUSED(trusting);
  QTimer::singleShot(100, &window, [delegate] {
    QCoro::Task<QVariant> scanning = QrScanNav::pushVornicQrScan(delegate->context());
    Q_UNUSED(scanning);
  });
  if (state == u"help"_s) {
    QTimer::singleShot(700, &window, [&window] {
      if (auto* page = window.findChild<ScanCodeWidget*>()) {
        QCoro::Task<> showing = ScanCodeHelpWidget::showScanCodeHelp(page);
        Q_UNUSED(showing);
      }
    });
  }
  if (!state.isEmpty()) {
    QTimer::singleShot(1600, &window, [&window] {
      auto* page = window.findChild<ScanCodeWidget*>();
      QJsonObject report{{u"page"_s, placeOf(page, &window)}};
      if (page != nullptr) {
        report.insert(u"title"_s, placeOf(page->titleLabel(), &window));
        report.insert(u"titleText"_s, page->titleLabel()->text());
        report.insert(u"hint"_s, placeOf(page->hintLabel(), &window));
        report.insert(u"hintText"_s, page->hintLabel()->text());
        report.insert(u"photo"_s, placeOf(page->photoButton(), &window));
        report.insert(u"help"_s, placeOf(page->helpButton(), &window));
        report.insert(u"camera"_s, placeOf(page->cameraView(), &window));
        report.insert(u"scanLineTop"_s, page->scanLineRect().top() + page->cameraView()->y());
      }
      report.insert(u"sheet"_s, placeOf(shownChild<QWidget>(&window, u"qrScanForeignSheet"_s), &window));
      if (auto* text = shownChild<QLabel>(&window, u"qrScanForeignText"_s)) report.insert(u"sheetText"_s, text->text());
      auto* alert = shownChild<UnifiedAlertDialog>(&window, u"qrScanUnsupportedDialog"_s);
      report.insert(u"alert"_s, placeOf(alert != nullptr ? alert->dialog() : nullptr, &window));
      report.insert(u"helpSheet"_s, placeOf(shownChild<ScanCodeHelpWidget>(&window, u"scanCodeHelp"_s), &window));
      report.insert(u"helpPicture"_s, placeOf(shownChild<QLabel>(&window, u"scanCodeHelpPicture"_s), &window));
      std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
  }
  return QApplication::exec();
}
