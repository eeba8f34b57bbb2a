#include "projection_code_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hover/icon_with_tooltip.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "notice/loading_widget.h"
#include "pexa_theme_function.h"
#include "projection_flag.h"
#include "projection_handlers.h"
#include "projection_page_services.h"
#include "projection_page_style.h"
#include "projection_view_model.h"
#include "qr_code/qr_code_zoom_viewer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRefreshGlyph = 59246;
constexpr int kQrGlyph = 59247;
constexpr int kCopyGlyph = 59049;
const QColor kHoverBlue = QColor::fromRgba(0xFF3773F5);
const QColor kQrDisabled = QColor::fromRgba(0xFFC9CDD4);

// The picture of `path` scaled to fill an edge-long square, cropped; null when it does not load.
QPixmap filledSquare(const QString& path, int edge) {
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  const QImage scaled = image.scaled(edge, edge, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return QPixmap::fromImage(scaled.copy((scaled.width() - edge) / 2, (scaled.height() - edge) / 2, edge, edge));
}

// The enlarged QR code: the same file at the chosen edge, or the placeholder glyph at 0.4 of it.
QWidget* enlargedQr(const QString& path, bool exists, QWidget* parent, double edge) {
  const int side = int(edge);
  const QPixmap picture = exists ? filledSquare(path, side) : QPixmap();
  if (!picture.isNull()) {
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    label->setPixmap(picture);
    return label;
  }
  auto* box = new QWidget(parent);
  box->setFixedSize(side, side);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(new GlyphIcon({.icon = PexaIconData(kQrGlyph), .size = edge * 0.4, .color = kQrDisabled}, box),
                    0, Qt::AlignCenter);
  return box;
}

// The copy glyph with its "Copy" tooltip; a tap copies the share text.
class CopyAction final : public QWidget {
 public:
  CopyAction(ProjectionViewModel* viewModel, QWidget* parent) : QWidget(parent), _viewModel(viewModel) {
    setObjectName(u"projectionCopyAction"_s);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconWithTooltip({.icon = PexaIconData(kCopyGlyph), .tooltip = getLocalizations(this).copy(),
                                           .color = std::nullopt, .hoverColor = kHoverBlue, .size = 18},
                                          this));
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    ProjectionPageServices::instance().track(u"投屏_投屏界面"_s, u"复制投屏码"_s);
    QCoro::Task<> sharing = ProjectionHandlers::handleShare(this, _viewModel);
    Q_UNUSED(sharing);
  }

 private:
  ProjectionViewModel* _viewModel;
};

}  // namespace

_RefreshAction::_RefreshAction(ProjectionViewModel* viewModel, ProjectionFlag* refreshHovered, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel), _refreshHovered(refreshHovered) {
  setObjectName(u"projectionRefreshAction"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  _icon = new GlyphIcon({.icon = PexaIconData(kRefreshGlyph), .size = 16}, this);
  _spinner = new LoadingWidget(this);
  _spinner->setFixedSize(16, 16);
  _label = new QLabel(getLocalizations(this).commonRefresh(), this);
  QFont font = _label->font();
  font.setPixelSize(14);
  _label->setFont(font);
  row->addWidget(_icon);
  row->addWidget(_spinner);
  row->addWidget(_label);
  connect(_refreshHovered, &ProjectionFlag::changed, this, &_RefreshAction::refresh);
  refresh();
}

bool _RefreshAction::isLoading() const { return _viewModel->isLoading(); }

QColor _RefreshAction::actionColor() const {
  if (_refreshHovered->value() && !isLoading()) return kHoverBlue;
  return projection_style::theme(this).text1;
}

void _RefreshAction::refresh() {
  const bool loading = isLoading();
  _icon->setVisible(!loading);
  _spinner->setVisible(loading);
  setCursor(loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
  const QColor color = actionColor();
  _icon->setColor(color);
  _label->setStyleSheet(u"color: %1;"_s.arg(color.name(QColor::HexArgb)));
}

void _RefreshAction::enterEvent(QEnterEvent*) {
  if (!isLoading()) _refreshHovered->setValue(true);
}

void _RefreshAction::leaveEvent(QEvent*) {
  if (!isLoading()) _refreshHovered->setValue(false);
}

void _RefreshAction::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || isLoading()) return;
  ProjectionPageServices::instance().track(u"导航_投屏"_s, u"刷新投屏码"_s);
  QCoro::Task<> refreshing = ProjectionHandlers::handleRefresh(this, _viewModel);
  Q_UNUSED(refreshing);
}

ProjectionCodeWidget::ProjectionCodeWidget(ProjectionViewModel* viewModel, ProjectionFlag* refreshHovered,
                                           QWidget* parent)
    : QWidget(parent), _viewModel(viewModel) {
  setObjectName(u"projectionCodeWidget"_s);
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& theme = projection_style::theme(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* header = new QHBoxLayout();
  header->addWidget(projection_style::label(texts.projectionCastToThisDeviceTitle(), 16, theme.text1, this, true));
  header->addStretch(1);
  _refresh = new _RefreshAction(viewModel, refreshHovered, this);
  header->addWidget(_refresh);
  column->addLayout(header);

  _cards = new QStackedWidget(this);
  // The card that shows the codes.
  _codeCard = projection_style::card(this);
  _codeCard->setObjectName(u"projectionCodeCard"_s);
  auto* cardRow = new QHBoxLayout(_codeCard);
  cardRow->setContentsMargins(24, 20, 24, 20);
  cardRow->setSpacing(24);
  auto* qrColumn = new QVBoxLayout();
  qrColumn->setSpacing(8);
  _qrBox = new QWidget(_codeCard);
  _qrBox->setObjectName(u"projectionQrBox"_s);
  _qrBox->setFixedSize(kQrBoxSize, kQrBoxSize);
  _qrBox->setAttribute(Qt::WA_StyledBackground);
  _qrBox->setStyleSheet(u"#projectionQrBox { background: white; border-radius: 6px; }"_s);
  auto* qrLayout = new QVBoxLayout(_qrBox);
  qrLayout->setContentsMargins(6, 6, 6, 6);
  _qrPicture = new QLabel(_qrBox);
  _qrPicture->setAlignment(Qt::AlignCenter);
  _qrPicture->setFixedSize(kQrBoxSize - 12, kQrBoxSize - 12);
  // The box is white in both looks: the light look's disabled grey.
  _qrPlaceholder = new GlyphIcon({.icon = PexaIconData(kQrGlyph), .size = kQrPlaceholderSize, .color = kQrDisabled}, _qrBox);
  qrLayout->addWidget(_qrPicture, 1);
  qrLayout->addWidget(_qrPlaceholder, 0, Qt::AlignCenter);
  QPointer<ProjectionViewModel> model(viewModel);
  _zoom = new QrCodeZoomViewer({.child = _qrBox,
                                .qrBuilder =
                                    [model](QWidget* host, double edge) {
                                      const bool exists = model && model->qrCodeExists();
                                      return enlargedQr(model ? model->qrCodeFilePath() : QString(), exists, host, edge);
                                    },
                                .hoverZoomEnabled = true},
                               _codeCard);
  _zoom->setFixedSize(kQrBoxSize, kQrBoxSize);
  qrColumn->addWidget(_zoom, 0, Qt::AlignHCenter);
  QLabel* scanTip = projection_style::label(texts.projectionScanTip(), 12, theme.text2, _codeCard);
  scanTip->setObjectName(u"projectionScanTip"_s);
  scanTip->setAlignment(Qt::AlignCenter);
  scanTip->setWordWrap(true);
  scanTip->setMaximumWidth(200);
  qrColumn->addWidget(scanTip, 0, Qt::AlignHCenter);
  cardRow->addLayout(qrColumn);

  auto* divider = new QWidget(_codeCard);
  divider->setFixedWidth(1);
  divider->setAttribute(Qt::WA_StyledBackground);
  divider->setStyleSheet(u"background: %1;"_s.arg(theme.border2.name(QColor::HexArgb)));
  cardRow->addWidget(divider);

  auto* codeColumn = new QVBoxLayout();
  codeColumn->setSpacing(8);
  codeColumn->addStretch(1);
  codeColumn->addWidget(projection_style::label(texts.projectionOrInputCastCode(), 14, theme.text2, _codeCard));
  auto* codeRow = new QHBoxLayout();
  codeRow->setSpacing(8);
  _castCode = projection_style::label(QString(), 32, theme.text1, _codeCard, true);
  _castCode->setObjectName(u"projectionCastCode"_s);
  codeRow->addWidget(_castCode);
  _copy = new CopyAction(viewModel, _codeCard);
  codeRow->addWidget(_copy, 0, Qt::AlignVCenter);
  codeRow->addStretch(1);
  codeColumn->addLayout(codeRow);
  codeColumn->addWidget(projection_style::label(texts.projectionExpireTip(), 12, theme.text3, _codeCard));
  codeColumn->addStretch(1);
  cardRow->addLayout(codeColumn, 1);
  _cards->addWidget(_codeCard);

  // The card shown while this PC casts.
  _projectingCard = projection_style::card(this);
  _projectingCard->setObjectName(u"projectionProjectingCard"_s);
  auto* projectingColumn = new QVBoxLayout(_projectingCard);
  projectingColumn->setContentsMargins(24, 24, 24, 24);
  projectingColumn->setSpacing(8);
  projectingColumn->addStretch(1);
  auto* picture = new QLabel(_projectingCard);
  picture->setPixmap(projection_style::asset(u"images/empty_device_image.png"_s, 96));
  picture->setAlignment(Qt::AlignCenter);
  projectingColumn->addWidget(picture);
  QLabel* projectingTitle = projection_style::label(texts.projectionProjectingTitle(), 16, theme.text1, _projectingCard, true);
  projectingTitle->setAlignment(Qt::AlignCenter);
  projectingColumn->addWidget(projectingTitle);
  QLabel* noReceive = projection_style::label(texts.projectionNotSupportReceive(), 14, theme.text2, _projectingCard);
  noReceive->setAlignment(Qt::AlignCenter);
  projectingColumn->addWidget(noReceive);
  projectingColumn->addStretch(1);
  _cards->addWidget(_projectingCard);
  _cards->setFixedHeight(kQrBoxSize + 90);
  column->addWidget(_cards);

  connect(viewModel, &ProjectionViewModel::changed, this, &ProjectionCodeWidget::refresh);
  refresh();
}

void ProjectionCodeWidget::refresh() {
  const bool active = isActive(_viewModel->status());
  _refresh->setVisible(!active);
  _refresh->refresh();
  _cards->setCurrentWidget(active ? _projectingCard : _codeCard);
  _castCode->setText(_viewModel->castCode());
  refreshQrPicture();
}

void ProjectionCodeWidget::refreshQrPicture() {
  // Every QR refresh raises the version, so a rewritten file is read again.
  if (_shownQrVersion == _viewModel->qrImageVersion() && !_qrPicture->pixmap().isNull() == _viewModel->qrCodeExists()) {
    return;
  }
  _shownQrVersion = _viewModel->qrImageVersion();
  const int edge = kQrBoxSize - 12;
  const QPixmap picture = _viewModel->qrCodeExists() ? filledSquare(_viewModel->qrCodeFilePath(), edge) : QPixmap();
  _qrPicture->setPixmap(picture);
  _qrPicture->setVisible(!picture.isNull());
  _qrPlaceholder->setVisible(picture.isNull());
}
