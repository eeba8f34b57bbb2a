#include "extend_screen_app_controlled_widget.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "asset_paths.h"
#include "extend_screen_controlled.h"
#include "extend_screen_model.h"
#include "image/image_refresh_widget.h"
#include "install_settings.h"
#include "l10n.h"
#include "image/pexa_image.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "qr_code/qr_code_zoom_viewer.h"
#include "qrcode_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kQrEdge = 180;

const PexaThemeExtension& panelTheme(const QWidget* widget) {
  if (widget != nullptr && PexaTheme::maybeOf(widget) != nullptr) return PexaThemeFunction::theme(widget);
  return PexaThemeFunction::currentTheme();
}

QLabel* panelText(const QString& text, const QColor& color, int pixelSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->setWordWrap(true);
  label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(color.name(QColor::HexArgb)));
  return label;
}

QLabel* panelPicture(const QString& relative, int height, QWidget* parent) {
  auto* label = new QLabel(parent);
  const QPixmap pixmap(vn::platform::assetPath(relative));
  if (!pixmap.isNull()) label->setPixmap(pixmap.scaledToHeight(height, Qt::SmoothTransformation));
  label->setFixedHeight(height);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QCoro::Task<> startQrCode() {
  try {
    auto generating = ExtendScreenModel::share().generateExtendScreenQrCode();
    co_await std::move(generating);
  } catch (const std::exception& error) {
    VnLogger::error(u"[extend_screen_app_controlled_widget] generateExtendScreenQrCode failed: "_s +
                    QString::fromUtf8(error.what()));
  }
}

}  // namespace

QString ExtendScreenAppControlledWidget::placeholderAddress() {
  return vn::platform::installSetting(u"extend_screen"_s, u"qr_placeholder_image"_s);
}

ExtendScreenAppControlledWidget::ExtendScreenAppControlledWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"extendScreenAppControlledWidget"_s);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(24, 24, 24, 24);
  _column->setSpacing(16);
  const AppLocalizations& texts = getLocalizations(parent);
  const PexaThemeExtension& theme = panelTheme(parent);
  auto* title = new QLabel(this);
  title->setObjectName(u"extendScreenAppTitle"_s);
  QFont font = title->font();
  font.setPixelSize(18);
  font.setWeight(QFont::Medium);
  title->setFont(font);
  title->setTextFormat(Qt::RichText);
  title->setText(u"%1<br>%2"_s.arg(texts.extendedScreenAppText().toHtmlEscaped(),
                                   texts.extendedScreenAppTextEfficiency().toHtmlEscaped()));
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  title->setMaximumHeight(QFontMetrics(font).lineSpacing() * 3 + 4);
  title->setStyleSheet(u"color: %1; background: transparent;"_s.arg(theme.text1.name(QColor::HexArgb)));
  _column->addStretch(1);
  _column->addWidget(title);
  rebuild();
  QPointer<ExtendScreenAppControlledWidget> self(this);
  ExtendScreenModel::share().setStateForExtendScreen(ExtendScreenStateType::appScan, [self](std::function<void()> action) {
    if (self.isNull()) return;
    if (action) action();
    self->rebuild();
  });
  QCoro::Task<> generating = startQrCode();
  Q_UNUSED(generating);
}

ExtendScreenAppControlledWidget::~ExtendScreenAppControlledWidget() {
  ExtendScreenModel::share().clearSetStateForExtendScreen(ExtendScreenStateType::appScan);
}

void ExtendScreenAppControlledWidget::rebuild() {
  ExtendScreenModel& model = ExtendScreenModel::share();
  if (_body != nullptr) {
    _column->removeWidget(_body);
    _body->hide();
    _body->deleteLater();
    _body = nullptr;
  }
  // The trailing stretch goes; body then stretch again keep the content in the upper middle.
  if (_column->count() > 2) delete _column->takeAt(_column->count() - 1);
  _showsCard = model.isExtendScreenNow();
  _body = _showsCard ? buildCard() : buildQrArea();
  _column->addWidget(_body);
  _column->addStretch(2);
}

QWidget* ExtendScreenAppControlledWidget::buildQrArea() {
  ExtendScreenModel& model = ExtendScreenModel::share();
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& theme = panelTheme(this);
  auto* area = new QWidget(this);
  area->setObjectName(u"extendScreenQrArea"_s);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* rowBox = new QWidget(area);
  rowBox->setFixedHeight(static_cast<int>(kQrEdge));
  auto* row = new QHBoxLayout(rowBox);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(24);
  row->addStretch(1);

  const bool busy = model.isClosingLast() || model.isLoading();
  _busyText = !busy                  ? QString()
              : model.isClosingLast() ? texts.extendedScreenCloseLastConnect()
                                      : texts.extendedScreenStarting();
  const QString path = model.qrCodeImagePath().value_or(QString());
  _showsQrImage = !path.isEmpty() && QFile::exists(path);
  const double inner = kQrEdge - 24;
  auto buildImage = [path, inner, this](QWidget* parent) -> QWidget* {
    if (_showsQrImage) {
      auto* image = new ImageRefreshWidget({path, inner, inner}, parent);
      image->setObjectName(u"extendScreenQrImage"_s);
      return image;
    }
    PexaImage::Options options;
    options.url = placeholderAddress();
    options.width = inner;
    options.height = inner;
    auto* image = new PexaImage(std::move(options), parent);
    image->setObjectName(u"extendScreenQrPlaceholder"_s);
    return image;
  };
  auto* holder = new QWidget(area);
  holder->setFixedSize(static_cast<int>(kQrEdge), static_cast<int>(kQrEdge));
  QWidget* frame = QrcodeUtils::buildFrame(holder, kQrEdge, buildImage(holder), busy, 8, 0.5, 12, kQrEdge);
  frame->move(0, 0);
  if (busy) {
    auto* cover = panelText(_busyText, QColor(255, 255, 255), 13, holder);
    cover->setObjectName(u"extendScreenQrBusy"_s);
    cover->setAlignment(Qt::AlignCenter);
    // At most three lines, centred on the dimmed code.
    const int room = static_cast<int>(kQrEdge) - 24;
    const int lines = qMin(3, QFontMetrics(cover->font()).boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, _busyText).height() /
                                  qMax(1, QFontMetrics(cover->font()).lineSpacing()));
    const int height = QFontMetrics(cover->font()).lineSpacing() * qMax(1, lines) + 4;
    cover->setGeometry(12, (static_cast<int>(kQrEdge) - height) / 2, room, height);
    cover->raise();
  }
  QrCodeZoomViewer::Options zoom;
  zoom.child = holder;
  zoom.zoomDisabled = busy || !_showsQrImage;
  zoom.hoverZoomEnabled = !zoom.zoomDisabled;
  zoom.initialSize = 360;
  zoom.qrBuilder = [path](QWidget* parent, double edge) -> QWidget* {
    return new ImageRefreshWidget({path, edge, edge}, parent);
  };
  auto* viewer = new QrCodeZoomViewer(std::move(zoom), area);
  viewer->setObjectName(u"extendScreenQrViewer"_s);
  viewer->setFixedSize(static_cast<int>(kQrEdge), static_cast<int>(kQrEdge));
  row->addWidget(viewer);
  auto* scan = panelPicture(u"assets/images/extend_screen_app_scan.png"_s, static_cast<int>(kQrEdge), area);
  scan->setObjectName(u"extendScreenScanPicture"_s);
  row->addWidget(scan);
  row->addStretch(1);
  column->addWidget(rowBox);

  auto* steps = new QWidget(area);
  steps->setObjectName(u"extendScreenSteps"_s);
  auto* stepColumn = new QVBoxLayout(steps);
  stepColumn->setContentsMargins(0, 0, 0, 0);
  stepColumn->setSpacing(6);
  for (const QString& step : {texts.extendScreenScanTips(), texts.extendScreenScanOpen()}) {
    QLabel* line = panelText(step, theme.text2, 13, steps);
    // Wrapped lines keep the height their width needs.
    line->setFixedWidth(520);
    line->setMinimumHeight(line->heightForWidth(520));
    stepColumn->addWidget(line);
  }
  steps->setFixedWidth(520);
  column->addWidget(steps, 0, Qt::AlignHCenter);
  area->setMinimumWidth(540);
  return area;
}

QWidget* ExtendScreenAppControlledWidget::buildCard() {
  ExtendScreenModel& model = ExtendScreenModel::share();
  _busyText.clear();
  _showsQrImage = false;
  auto* card = new QWidget(this);
  card->setObjectName(u"extendScreenAppCard"_s);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  auto* logo = panelPicture(u"assets/images/extend_screen_app_logo.png"_s, 120, card);
  logo->setObjectName(u"extendScreenAppLogo"_s);
  column->addWidget(logo, 0, Qt::AlignHCenter);
  auto element = [&](ExtendScreenControlledType type) {
    ExtendScreenControlled::Options options;
    options.type = type;
    options.isAppScan = true;
    if (type == ExtendScreenControlledType::button) {
      options.isStopping = model.isStopping();
      options.onStop = [] { ExtendScreenModel::share().extendScreenStop(); };
    }
    column->addWidget(new ExtendScreenControlled(std::move(options), card));
  };
  element(ExtendScreenControlledType::text);
  element(ExtendScreenControlledType::richText);
  element(ExtendScreenControlledType::button);
  card->setMinimumWidth(420);
  return card;
}
