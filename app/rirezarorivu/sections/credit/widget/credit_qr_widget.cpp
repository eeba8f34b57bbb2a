#include "credit_qr_widget.h"

#include <QtCore/QFileInfo>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "image/image_refresh_widget.h"
#include "l10n.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "qr_code/qr_code_zoom_viewer.h"
#include "qrcode_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool pictureExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The picture, or an empty box of its size when there is no file.
QWidget* buildPicture(const QString& path, double edge, QWidget* parent) {
  if (pictureExists(path)) {
    auto* picture = new ImageRefreshWidget({.imagePath = path, .width = edge, .height = edge}, parent);
    picture->setObjectName(u"creditQrPicture"_s);
    return picture;
  }
  auto* empty = new QWidget(parent);
  empty->setObjectName(u"creditQrEmptyPicture"_s);
  empty->setFixedSize(static_cast<int>(edge), static_cast<int>(edge));
  return empty;
}

// The dimmed layer over the card while the phone is asked to confirm.
class OverlayLayer final : public QWidget {
 public:
  explicit OverlayLayer(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), CreditQrWidget::kOverlayRadius, CreditQrWidget::kOverlayRadius);
    painter.fillPath(path, QColor(0, 0, 0, 0x99));
  }
};

// A text that calls back when clicked.
class LinkLabel final : public QLabel {
 public:
  LinkLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), _onClick(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick) _onClick();
  }

 private:
  std::function<void()> _onClick;
};

}  // namespace

// The white card with its one-line border in the theme's border colour.
class CreditQrWidget::Card final : public QWidget {
 public:
  explicit Card(QWidget* parent) : QWidget(parent) {
    setFixedSize(kCardWidth, kCardHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    painter.fillPath(path, Qt::white);
    painter.setPen(QPen(vn::kit::theme(this).border2, 1));
    painter.drawPath(path);
  }
};

CreditQrWidget::CreditQrWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"creditQrWidget"_s);
  build();
}

CreditQrWidget::~CreditQrWidget() = default;

bool CreditQrWidget::hasPicture() const { return pictureExists(_options.imagePath); }

QSize CreditQrWidget::sizeHint() const { return {kCardWidth, kCardHeight}; }

void CreditQrWidget::setOptions(Options options) {
  const bool same = options.imagePath == _options.imagePath && options.imageId == _options.imageId &&
                    options.showOverlay == _options.showOverlay && options.coverKey == _options.coverKey;
  _options = std::move(options);
  if (same) return;
  // The card is stateless: it is built again from the new inputs.
  // The old one may be the sender of the refresh that led here.
  if (_viewer != nullptr) {
    _viewer->removeOverlay();
    _viewer->hide();
    _viewer->setObjectName(QString());
    _viewer->deleteLater();
    _viewer = nullptr;
  }
  build();
}

void CreditQrWidget::build() {
  setFixedSize(kCardWidth, kCardHeight);
  _card = new Card(nullptr);
  _card->setObjectName(u"creditQrCard"_s);
  QWidget* picture = buildPicture(_options.imagePath, kPictureSize, nullptr);
  QWidget* frame = QrcodeUtils::buildFrame(_card, kFrameSize, picture, _options.showOverlay, kCardRadius, kMaskedOpacity,
                                           (kFrameSize - kPictureSize) / 2.0, kFrameSize, std::nullopt, 0);
  frame->move((kCardWidth - kFrameSize) / 2, (kCardHeight - kFrameSize) / 2);
  _overlay = nullptr;
  if (_options.showOverlay) {
    auto* overlay = new OverlayLayer(_card);
    overlay->setObjectName(u"creditQrOverlay"_s);
    overlay->setGeometry(0, 0, kCardWidth, kCardHeight);
    auto* column = new QVBoxLayout(overlay);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(12);
    column->addStretch();
    auto* ask = new QLabel(l10n().bindCreditPls(), overlay);
    ask->setObjectName(u"bindCreditPls"_s);
    ask->setAlignment(Qt::AlignCenter);
    ask->setStyleSheet(u"color: white; font-size: 12px;"_s);
    column->addWidget(ask);
    auto* refresh = new LinkLabel(l10n().bindCreditRefresh(), [this] {
      if (_options.onRefresh) _options.onRefresh();
    }, overlay);
    refresh->setObjectName(u"bindCreditRefresh"_s);
    refresh->setAlignment(Qt::AlignCenter);
    refresh->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(vn::kit::theme(this).primary.name()));
    column->addWidget(refresh);
    column->addStretch();
    _overlay = overlay;
  }
  const QString path = _options.imagePath;
  _viewer = new QrCodeZoomViewer(
      {.child = _card,
       .qrBuilder = [path](QWidget* parent, double edge) -> QWidget* { return buildPicture(path, edge, parent); },
       .zoomDisabled = _options.showOverlay,
       .initialSize = kZoomInitialSize,
       .zoomPadding = 12,
       .coverKey = _options.coverKey,
       .hoverZoomEnabled = true},
      this);
  _viewer->setObjectName(u"creditQrZoomViewer"_s);
  _viewer->setGeometry(0, 0, kCardWidth, kCardHeight);
  _viewer->show();
}
