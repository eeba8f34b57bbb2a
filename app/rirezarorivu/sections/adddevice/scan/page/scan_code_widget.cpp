/*
 * Lays out the scanner page and leads every detection along one path. Camera codes arrive by the
 * controller's signal and picked pictures by analyzePicture(); both enter takeDetection(), which
 * throttles them, and then handleDetection(), which asks the optional before-handler and otherwise
 * dispatches through QrScanGate. An endless animation supplies the scan line's position and
 * repaints the camera view. The waits may outlast the page, so the coroutines hold a QPointer to
 * it and check it before going on.
 */
#include "scan_code_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <exception>

#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "qr_scan_gate.h"
#include "scan_code_controller.h"
#include "scan_code_help_widget.h"
#include "scan_code_services.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBackGlyph = 0xE67E;
constexpr int kHelpGlyph = 0xE79C;
constexpr int kPhotoGlyph = 0xEFF4;
constexpr QRgb kScanLine = 0xFFF53F3F;

// The look above `widget`; the engine's root look for a page not placed under one.
const PexaThemeExtension& pageColours(const QWidget* widget) {
  try {
    return PexaThemeFunction::theme(widget);
  } catch (const std::exception&) {
    return PexaThemeFunction::currentTheme();
  }
}

}  // namespace

// The camera picture, filling its area (cut at the long side), and the scan line over it.
class ScanCodeCameraView final : public QWidget {
 public:
  ScanCodeCameraView(const ScanCodeWidget* page, QWidget* parent) : QWidget(parent), _page(page) {
    setObjectName(u"scanCodeCamera"_s);
    // Qt does not clear the background of an opaque widget, so paintEvent() has to cover the whole
    // area itself, which the black fill does even without a frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The controller keeps its last frame after stop(), so the picture freezes instead of turning
    // black.
    const QImage& frame = _page->controller()->lastFrame();
    if (!frame.isNull()) {
      // The frame is scaled until it covers the view and then centred. A 1280 x 720 frame in a 400
      // x 600 view becomes 1066 x 600 and starts at x = -333, so 333 pixels are cut at each side.
      const QSize covered = frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
      const QRect target(QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(target, frame);
    }
    if (_page->scanLineRunning()) {
      // Set after the frame is drawn, so that only the line fades.
      painter.setOpacity(_page->scanLineOpacity());
      QLinearGradient glow(0, 0, width(), 0);
      glow.setColorAt(0, QColor(kScanLine).lighter(130));
      glow.setColorAt(0.5, QColor(kScanLine));
      glow.setColorAt(1, QColor(kScanLine).lighter(130));
      painter.fillRect(_page->scanLineRect(), glow);
    }
  }

 private:
  const ScanCodeWidget* _page;
};

ScanCodeWidget::ScanCodeWidget(ScanCodeBeforeHandler onBeforeDefaultHandler, QWidget* parent)
    : QWidget(parent), _onBeforeDefaultHandler(std::move(onBeforeDefaultHandler)) {
  setObjectName(u"scanCodeWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  // The source is created without a parent because the controller adopts it. The controller must
  // exist before the camera view, which reads its frames when painting.
  _controller = new ScanCodeController(ScanCodeServices::instance().createFrameSource(nullptr), this);

  _bar = new QWidget(this);
  _bar->setObjectName(u"scanCodeTopBar"_s);
  _bar->setAutoFillBackground(true);
  auto* barLine = new QHBoxLayout(_bar);
  barLine->setContentsMargins(16, 0, 16, 0);
  const QColor ink = pageColours(parent).text1;
  auto* back = new PexaIconButton(
      {.icon = new GlyphIcon({.icon = PexaIconData(kBackGlyph), .size = 20, .color = ink}), .onTap = [this] {
         PexaRouter::pop(this);
       }});
  back->setAccessibleName(texts.goBack());
  _back = back;
  _title = new QLabel(texts.scanQrcode(), _bar);
  _title->setObjectName(u"scanCodeTitle"_s);
  _title->setAlignment(Qt::AlignCenter);
  _title->setFont(vn::kit::font(this, 16, QFont::Medium));
  // An empty widget as large as the back button stands at the other end, so the title is centred
  // in the bar and not just in the space left over.
  auto* balance = new QWidget(_bar);
  balance->setFixedSize(back->sizeHint());
  barLine->addWidget(back);
  barLine->addWidget(_title, 1);
  barLine->addWidget(balance);
  QPalette palette = _bar->palette();
  palette.setColor(QPalette::Window, pageColours(parent).bg2);
  palette.setColor(QPalette::WindowText, ink);
  _bar->setPalette(palette);
  _title->setPalette(palette);

  _camera = new ScanCodeCameraView(this, this);
  _hint = new QLabel(texts.scanQrcodeDescription(), this);
  _hint->setObjectName(u"scanCodeHint"_s);
  _hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  _hint->setWordWrap(true);
  _hint->setFont(vn::kit::font(this, 14));
  QPalette light = _hint->palette();
  light.setColor(QPalette::WindowText, Qt::white);
  _hint->setPalette(light);

  auto cornerButton = [this](int glyph, const QString& name, std::function<void()> onTap) {
    auto* button = new PexaIconButton({.icon = new GlyphIcon({.icon = PexaIconData(glyph), .size = 26, .color = QColor(Qt::white)}),
                                       .size = kCornerButton,
                                       .hoverBgColor = QColor(255, 255, 255, 60),
                                       .onTap = std::move(onTap)},
                                      this);
    button->setAccessibleName(name);
    button->setAutoFillBackground(false);
    return button;
  };
  // The task is dropped here; the coroutine runs on by itself, so pickPicture() has to guard
  // against the page going away.
  _photo = cornerButton(kPhotoGlyph, texts.scanQrcode(), [this] {
    QCoro::Task<> picking = pickPicture();
    Q_UNUSED(picking);
  });
  _photo->setObjectName(u"scanCodePhoto"_s);
  _help = cornerButton(kHelpGlyph, texts.usingHelp(), [this] { ScanCodeHelpWidget::showScanCodeHelp(this); });
  _help->setObjectName(u"scanCodeHelp"_s);

  // Runs from 0 to 1 in 2000 ms, slowing towards the end, and repeats without limit. The scan
  // line's position and opacity are both derived from this value.
  _line = new QVariantAnimation(this);
  _line->setStartValue(0.0);
  _line->setEndValue(1.0);
  _line->setDuration(kScanLineMs);
  _line->setEasingCurve(QEasingCurve::OutCubic);
  _line->setLoopCount(-1);
  connect(_line, &QVariantAnimation::valueChanged, _camera, qOverload<>(&QWidget::update));
  connect(_controller, &ScanCodeController::frame, _camera, qOverload<>(&QWidget::update));
  connect(_controller, &ScanCodeController::detected, this,
          [this](const QList<ScannedBarcode>& barcodes) { takeDetection(barcodes); });

  _state->handling = false;
  // Started only after the signals are connected, so no early frame or detection is missed.
  _controller->start();
  _line->start();
}

// The throttle state is shared with bindings that may outlive the page, so its busy mark is
// cleared. The animation and the controller are children and are deleted later, by the base class;
// stopping them here keeps them from signalling a page whose members are already gone.
ScanCodeWidget::~ScanCodeWidget() {
  _state->handling = false;
  _line->stop();
  _controller->stop();
}

// The callbacks hold the page weakly and the state strongly. rebuild applies the change even when
// the page is gone, since the change may concern the shared state; only the redraw is skipped
// then.
QrScanDispatchBindings ScanCodeWidget::bindings() {
  const QPointer<ScanCodeWidget> self(this);
  return {.state = _state,
          .rebuild =
              [self](const std::function<void()>& change) {
                change();
                if (self) self->update();
              },
          .resetControl =
              [self] {
                if (self) self->resetControl();
              }};
}

QWidget* ScanCodeWidget::cameraView() const { return _camera; }

// The two offsets cancel out, so the distance is half the page height: 400 for a page 800 high. It
// uses the page's height, not the camera view's.
double ScanCodeWidget::travel() const {
  // From 50 below the camera area's top down to half the window height plus 50.
  return std::max(0.0, height() / 2.0 + 50 - 50);
}

// In camera view coordinates. On a page 800 high the line's top goes from 50 through 250 at value
// 0.5 to 450 at the end.
QRectF ScanCodeWidget::scanLineRect() const {
  const double position = _line->currentValue().toDouble() * travel();
  return QRectF(0, 50 + position, _camera->width(), kScanLineHeight);
}

// Fades with the distance travelled, since the divisor is the line's end position. On a page 800
// high the opacity is about 0.89 at the start (50 of 450), 0.44 halfway (250 of 450) and 0 at the
// end. The divisor is at least 50, so it cannot be zero.
double ScanCodeWidget::scanLineOpacity() const {
  const double position = 50 + _line->currentValue().toDouble() * travel();
  return std::clamp(1.0 - position / (height() / 2.0 + 50), 0.0, 1.0);
}

bool ScanCodeWidget::scanLineRunning() const { return _line->state() == QAbstractAnimation::Running; }

void ScanCodeWidget::resetControl() {
  _controller->start();
  // start() has no effect on a running animation, so it is stopped first to send the line back to
  // the top.
  _line->stop();
  _line->start();
}

// The empty check comes first, so an empty list does not use up the throttle's interval. After a
// detection taken at 1000 ms, one at 1499 ms is dropped for good, not queued, and one at 1500 ms
// is taken.
void ScanCodeWidget::takeDetection(QList<ScannedBarcode> barcodes) {
  if (barcodes.isEmpty() || !_throttle.take(vn::toolkit::monotonicMs())) return;
  QCoro::Task<> handling = handleDetection(std::move(barcodes));
  Q_UNUSED(handling);
}

QCoro::Task<> ScanCodeWidget::handleDetection(QList<ScannedBarcode> barcodes) {
  const QPointer<ScanCodeWidget> self(this);
  const QPointer<ScanCodeController> controller(_controller);
  if (_onBeforeDefaultHandler) {
    // A copy of the handler lives in the coroutine, because the member would be destroyed with the
    // page while the handler's task is still waiting. The barcodes are copied into the call too,
    // as the default path still needs them.
    const ScanCodeBeforeHandler handler = _onBeforeDefaultHandler;
    QCoro::Task<bool> asking = handler(this, barcodes, controller);
    const bool handled = co_await std::move(asking);
    // Also ends when the page was closed during the wait, since bindings() below needs a living
    // page.
    if (handled || self.isNull()) co_return;
  }
  QCoro::Task<> dispatching = QrScanGate::dispatchBarcodes(self, std::move(barcodes), controller, bindings());
  co_await std::move(dispatching);
}

QCoro::Task<> ScanCodeWidget::pickPicture() {
  const QPointer<ScanCodeWidget> self(this);
  const std::optional<QString> path = ScanCodeServices::instance().pickPicture(this);
  // The file dialog runs its own event loop, in which the page may have been destroyed, so the
  // page is checked as well as the path.
  if (!path || self.isNull()) co_return;
  QCoro::Task<> reading = analyzePicture(*path);
  co_await std::move(reading);
}

QCoro::Task<> ScanCodeWidget::analyzePicture(QString path) {
  const QPointer<ScanCodeWidget> self(this);
  // Clears the busy mark left by an earlier code, so the picked picture is not dropped because of
  // it.
  _state->handling = false;
  QCoro::Task<QList<ScannedBarcode>> reading = _controller->analyzeImage(std::move(path));
  QList<ScannedBarcode> barcodes = co_await std::move(reading);
  // Decoding happens on another thread and the page may be closed meanwhile, so this check must
  // come before any use of a member.
  if (self.isNull()) co_return;
  if (barcodes.isEmpty()) {
    ScanCodeServices::instance().toast(this, getLocalizations(this).provideValidQrcode());
    co_return;
  }
  takeDetection(std::move(barcodes));
}

void ScanCodeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutParts();
}

void ScanCodeWidget::hideEvent(QHideEvent* event) {
  // Leaving the page (another page over it) lets the next code through once it shows again.
  _state->handling = false;
  QWidget::hideEvent(event);
}

// Places the parts by hand, as the page itself has no layout. On a page of 400 x 800 the camera
// view spans y 56 to 800, the hint starts at 500, and the buttons sit at y 720 with x 32 and 320.
// The lower limits keep sizes from going negative on a very small page.
void ScanCodeWidget::layoutParts() {
  _bar->setGeometry(0, 0, width(), kTopBarHeight);
  _camera->setGeometry(0, kTopBarHeight, width(), std::max(0, height() - kTopBarHeight));
  const int hintTop = height() / 2 + 100;
  _hint->setGeometry(24, hintTop, std::max(0, width() - 48), _hint->heightForWidth(std::max(1, width() - 48)));
  const int bottom = height() - 32 - kCornerButton;
  _photo->setGeometry(32, bottom, kCornerButton, kCornerButton);
  _help->setGeometry(width() - 32 - kCornerButton, bottom, kCornerButton, kCornerButton);
  // Hint and buttons overlap the camera view, their sibling, so they are kept above it. The
  // buttons are raised last and stay on top of the hint if the two meet on a low page.
  _hint->raise();
  _photo->raise();
  _help->raise();
}
