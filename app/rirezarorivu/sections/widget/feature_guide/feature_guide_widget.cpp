/*
 * Paints a picture, a one-line title and a wrapped description as one widget, and can show itself
 * in a routed dialog. The geometry is not cached: painting, placement and the height queries
 * compute it anew from the options and the width, with wrap() as the shared source of the line
 * count. The picture arrives later through a coroutine that only triggers a repaint, so loading
 * never changes the layout. showFutureDialog() hands the router a builder for the page, waits for
 * the page's result and turns it into an optional bool.
 */
#include "feature_guide/feature_guide_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/box_fit.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "route/root_router.h"

namespace {

constexpr int kGapAbove = 24;
constexpr int kSide = 28;
constexpr int kTitleGap = 8;
constexpr double kTitleSize = 20;
constexpr double kTitleLineHeight = 1.6;
constexpr double kDescriptionSize = 14;
// The fixed line pitch: the height sums and the painting both count by it, not by the font's own
// spacing, so they must change together.
constexpr int kDescriptionLine = 16;
constexpr double kPictureRadius = 8;
// A dialog route's dimmed background.
constexpr QRgb kBarrier = 0x8A000000;
constexpr double kDialogWidth = 600;
constexpr double kFooterHeight = 80;
constexpr int kFooterPadding = 28;
constexpr double kCardRadius = 8;

}  // namespace

FeatureGuideWidget::FeatureGuideWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  if (_options.titleTrailing != nullptr) {
    _options.titleTrailing->setParent(this);
    _options.titleTrailing->show();
  }
  place();
  // Not awaited: the coroutine goes on by itself, and the plain picture background is painted
  // until it finishes.
  resolvePicture();
}

FeatureGuideWidget::~FeatureGuideWidget() = default;

QCoro::Task<> FeatureGuideWidget::resolvePicture() {
  // The widget may be deleted while the picture loads. The coroutine therefore works on its own
  // copy of the provider and checks this pointer before it touches a member again; a failed load
  // leaves _picture null.
  QPointer<FeatureGuideWidget> self(this);
  const PexaImageProvider image = _options.image;
  std::optional<QImage> resolved = co_await image.resolve();
  if (!self || !resolved) co_return;
  self->_picture = std::move(*resolved);
  self->update();
}

QFont FeatureGuideWidget::titleFont() const { return vn::kit::font(this, kTitleSize, QFont::DemiBold); }

QFont FeatureGuideWidget::descriptionFont() const { return vn::kit::font(this, kDescriptionSize); }

QRect FeatureGuideWidget::pictureRect() const { return QRect(0, 0, width(), kPictureHeight); }

int FeatureGuideWidget::titleRoom() const {
  // The trailing widget's width is set aside first, so a long title is elided instead of pushing
  // that widget past the right margin. At width 600 with a trailing widget 80 wide, the title gets
  // 600 - 56 - 80 = 464.
  const int trailing = _options.titleTrailing != nullptr ? _options.titleTrailing->sizeHint().width() : 0;
  return std::max(0, width() - 2 * kSide - trailing);
}

QString FeatureGuideWidget::shownTitle() const {
  return QFontMetrics(titleFont()).elidedText(_options.title, Qt::ElideRight, titleRoom());
}

QRect FeatureGuideWidget::titleRect() const {
  // Only as wide as the text shown, because place() puts the trailing widget directly at this
  // rectangle's right edge.
  const int width = std::min(titleRoom(), vn::kit::textWidth(titleFont(), shownTitle()));
  return QRect(kSide, kPictureHeight + kGapAbove, width, qRound(kTitleSize * kTitleLineHeight));
}

QList<std::pair<int, int>> FeatureGuideWidget::wrap(int width) const {
  QList<std::pair<int, int>> lines;
  // No text or no room means no lines, so the description then adds nothing to the height.
  if (_options.description.isEmpty() || width <= 0) return lines;
  QTextLayout layout(_options.description, descriptionFont());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the next createLine(): it decides how much text this line
    // takes, and so where the next one starts.
    line.setLineWidth(width);
    lines.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  return lines;
}

QStringList FeatureGuideWidget::descriptionLines() const {
  QStringList texts;
  for (const auto& [start, length] : wrap(descriptionRect().width())) texts << _options.description.mid(start, length);
  return texts;
}

QRect FeatureGuideWidget::descriptionRect() const {
  const int text = std::max(0, width() - 2 * kSide);
  const QRect title = titleRect();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. The title covers rows 360
  // to 391, so the description starts at 391 + 1 + 8 = 400.
  return QRect(kSide, title.bottom() + 1 + kTitleGap, text, int(wrap(text).size()) * kDescriptionLine);
}

int FeatureGuideWidget::heightForWidth(int width) const {
  const int text = std::max(0, width - 2 * kSide);
  // Must add up to the bottom of descriptionRect(), or the last lines are cut off or a gap is
  // left. With three lines: 336 + 24 + 32 + 8 + 3 * 16 = 448. The title counts as one line at any
  // width, since it is elided and never wrapped.
  return kPictureHeight + kGapAbove + qRound(kTitleSize * kTitleLineHeight) + kTitleGap +
         int(wrap(text).size()) * kDescriptionLine;
}

QSize FeatureGuideWidget::sizeHint() const { return {600, heightForWidth(600)}; }

// Before the widget has a width, the height is worked out for 600.
QSize FeatureGuideWidget::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 600)}; }

void FeatureGuideWidget::resizeEvent(QResizeEvent*) { place(); }

void FeatureGuideWidget::place() {
  if (_options.titleTrailing == nullptr) return;
  const QRect title = titleRect();
  // Centred on the title's line; a widget taller than 32 sticks out evenly above and below.
  const QSize hint = _options.titleTrailing->sizeHint();
  _options.titleTrailing->setGeometry(title.right() + 1, title.top() + (title.height() - hint.height()) / 2,
                                      hint.width(), hint.height());
}

void FeatureGuideWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const QRectF area = pictureRect();
  // Rounded at the top only: the bottom corners meet the text area square.
  QPainterPath clip;
  clip.addRoundedRect(area, kPictureRadius, kPictureRadius);
  // This rectangle starts 8 px down and squares off the lower corners. It overlaps the rounded
  // one, so the winding rule is needed: with the default odd-even rule the overlap would count as
  // outside and be clipped away.
  clip.addRect(area.adjusted(0, kPictureRadius, 0, 0));
  clip.setFillRule(Qt::WindingFill);
  painter.save();
  painter.setClipPath(clip);
  // Seen while the picture is loading, after a failed load, and through transparent parts of the
  // picture.
  painter.fillRect(area, QColor::fromRgba(kPictureBackground));
  if (!_picture.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(vn::kit::fittedRect(vn::kit::BoxFit::cover, _picture.deviceIndependentSize(), area), _picture);
  }
  // Drops the clip, which would otherwise hide the title and description below the picture.
  painter.restore();

  painter.setPen(colors.text1);
  painter.setFont(titleFont());
  painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());

  painter.setPen(colors.text3);
  const QFont font = descriptionFont();
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QRect description = descriptionRect();
  int top = description.top();
  // Lines 16 apart, each text centred in its line box.
  for (const auto& [start, length] : wrap(description.width())) {
    // This drawText() overload takes the baseline, not the top. With a font 20 high and an ascent
    // of 15, the baseline is (16 - 20) / 2 + 15 = 13 px below the line's top.
    const int baseline = top + (kDescriptionLine - metrics.height()) / 2 + metrics.ascent();
    // A wrapped range can include the space at the break, so it is trimmed for drawing only.
    painter.drawText(QPoint(description.left(), baseline), _options.description.mid(start, length).trimmed());
    top += kDescriptionLine;
  }
}

QCoro::Task<std::optional<bool>> FeatureGuideWidget::showFutureDialog(QWidget* context, QString description,
                                                                      PexaImageProvider image, QString confirmText,
                                                                      QString title, QWidget* titleTrailing) {
  vn::kit::RootRouter* router = vn::kit::RootRouter::of(context);
  if (router == nullptr) {
    // The trailing widget was taken over by this call, so it has to be freed here when no guide
    // will be built to own it.
    delete titleTrailing;
    co_return std::nullopt;
  }
  auto body = std::make_shared<Options>(Options{.image = std::move(image),
                                                .title = std::move(title),
                                                .titleTrailing = titleTrailing,
                                                .description = std::move(description)});
  // The request is built before the co_await: GCC 12 destroys temporaries of a co_await
  // expression twice.
  vn::kit::DialogPageRequest request{
      .builder =
          [router, body, confirmText](QWidget* page) -> QWidget* {
            // The buttons pop the page the card is on; the card exists only once it is built.
            auto card = std::make_shared<QPointer<QWidget>>();
            // The callbacks are made before the dialog exists, so they share a pointer that is
            // filled in after construction. As a QPointer it turns null when the dialog is
            // destroyed, and a late tap then pops nothing.
            auto close = [router, card](bool result) {
              if (*card) router->pop(*card, result);
            };
            auto* dialog = new PexaAlertDialog(
                {.showHeader = false,
                 .bodyWidget = new FeatureGuideWidget(*body, nullptr),
                 .bodyPadding = QMargins(),
                 .cancelText = getLocalizations(page).cancel(),
                 .sureText = confirmText,
                 .cancelCallback = [close] { close(false); },
                 .sureCallback = [close] { close(true); },
                 .footerHeight = kFooterHeight,
                 .footerPadding = QMargins(0, 0, kFooterPadding, 0),
                 .footerBorderRadius = {.bottomRight = kCardRadius, .bottomLeft = kCardRadius},
                 .padding = QMargins(),
                 .width = kDialogWidth},
                page);
            *card = dialog;
            return dialog;
          },
      .barrierColor = QColor::fromRgba(kBarrier),
      .barrierDismissible = true,
      .useLock = false};
  QCoro::Task<QVariant> shown = router->showDialog(std::move(request));
  const QVariant result = co_await std::move(shown);
  // Only a page popped with a bool counts as an answer. Without this check toBool() would turn an
  // invalid result into false, which callers would take for Cancel.
  if (!result.isValid() || result.metaType() != QMetaType::fromType<bool>()) co_return std::nullopt;
  co_return result.toBool();
}
