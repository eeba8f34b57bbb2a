/*
 * Builds two sliders over a shared menu model that they read but don't write: a stepped one with
 * scale labels, and a compact one with a number beside it. The stepped slider copies range, value
 * and disabled state out of the model, then builds its widgets from those copies, so reading has
 * to come before building. User moves change the local value, and the owner hears of them through
 * the callbacks in the options. New options throw the stepped slider's widgets away and build them
 * again.
 */
#include "bubble_menu_item_slider.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "bubble_ink_cell_p.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "safe_cast.h"
#include "slider/pexa_default_value_slider.h"
#include "slider/pexa_shaped_slider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kSliderBlue = QColor::fromRgba(0xFF3773F5);
constexpr int kHelpGlyph = 0xE79C;
constexpr int kLabelSize = 12;
// How much higher than their place the scale labels are drawn, close under the track.
constexpr int kLabelsRaise = 8;

// Rounds up so that glyphs aren't cut: 12 * 1.4 = 16.8 gives 17.
int labelLineHeight() { return int(std::ceil(kLabelSize * 1.4)); }

}  // namespace

// ---- segmented slider ----

BubbleMenuItemSegmentSlider::BubbleMenuItemSegmentSlider(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuItemSegmentSlider"_s);
  // The layout has to exist before rebuild(), which adds the content to it through layout().
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  readModel();
  rebuild();
}

BubbleMenuItemSegmentSlider::~BubbleMenuItemSegmentSlider() = default;

// Replaces the whole widget tree, so pointers got earlier from slider(), scaleLabels() or
// tipIcon() must be fetched again afterwards.
void BubbleMenuItemSegmentSlider::setOptions(Options options) {
  _options = std::move(options);
  readModel();
  rebuild();
}

// Leaves a range with _min <= _max and _divisions above zero, which the conversions below rely on.
// Without a slider model the range is 0 to 10 in 10 steps.
void BubbleMenuItemSegmentSlider::readModel() {
  const BubbleMenuItemModel* m = _options.model.get();
  _disabled = m && m->disabled;
  if (m && m->segSlider) {
    _min = m->segSlider->min;
    // An inverted range collapses to its minimum, since std::clamp below is undefined when the low
    // bound exceeds the high one.
    _max = std::max(m->segSlider->min, m->segSlider->max);
    _divisions = m->segSlider->divisions > 0 ? m->segSlider->divisions : 10;
  } else {
    _min = 0;
    _max = 10;
    _divisions = 10;
  }
  // Only the local copy is clamped: with a range of 50 to 200, a model value of 250 is shown as
  // 200 and the model keeps 250.
  _value = std::clamp(m ? SafeCast::toDouble(m->value) : 0.0, _min, _max);
}

// With a range of 50 to 200 in 10 steps, position 3 gives 50 + 150 * 3 / 10 = 95.
double BubbleMenuItemSegmentSlider::valueAt(int position) const {
  return _min + (_max - _min) * double(position) / _divisions;
}

// Rounds to the nearest step: in 50 to 200 with 10 steps, 100 lies at 3.33 and gives step 3, whose
// own value is 95. An empty range has the single answer 0, which also avoids dividing by zero.
int BubbleMenuItemSegmentSlider::positionOf(double value) const {
  if (_max <= _min) return 0;
  return int(std::lround((value - _min) / (_max - _min) * _divisions));
}

QStringList BubbleMenuItemSegmentSlider::scaleLabelTexts() const {
  if (!_options.model || !_options.model->segSlider) return {};
  return _options.model->segSlider->scaleLabelsDisplay(getLocalizations(this));
}

void BubbleMenuItemSegmentSlider::rebuild() {
  // The old content is hidden at once so the layout gives it no room beside the new one, while
  // deleteLater() lets events still running on it finish.
  if (_content) {
    _content->hide();
    _content->deleteLater();
  }
  // The label members are filled only when there are texts, and the icon only when there is a tip,
  // so stale pointers would otherwise survive into placeLabels() and eventFilter().
  _slider = nullptr;
  _labels = nullptr;
  _labelsSlot = nullptr;
  _tipIcon = nullptr;
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const AppLocalizations& l10n = getLocalizations(this);
  const BubbleMenuItemModel* m = _options.model.get();
  auto* column = new QWidget;
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->setAlignment(Qt::AlignTop);

  auto* header = new QWidget(column);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(8, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(bubbleKindText(m ? m->titleDisplay(l10n).value_or(QString()) : QString(), 12, theme.text3, header));
  const std::optional<QString> tip = m ? m->tipTextDisplay(l10n) : std::nullopt;
  if (tip && !tip->isEmpty()) {
    h->addSpacing(5);
    auto* icon = new GlyphIcon({.icon = PexaIconData(kHelpGlyph), .size = 14, .color = std::nullopt,
                                .themeColor = [](const PexaThemeExtension& t) { return t.text3; }});
    icon->installEventFilter(this);
    _tipIcon = icon;
    h->addWidget(bubbleKindTooltip(tip, icon, 0, header));
  }
  h->addStretch(1);
  v->addWidget(header);

  if (_disabled) v->addSpacing(10);
  const QColor active = _disabled ? theme.text5 : kSliderBlue;
  _slider = new PexaShapedSlider({.theme = {.trackHeight = 6,
                                            .activeTrackColor = active,
                                            .inactiveTrackColor = theme.fill3,
                                            .overlayRadius = _disabled ? 8.0 : 20.0,
                                            .overlayColor = {}},
                                  .track = {.segments = 10, .dotRadius = 1, .dotColor = theme.bg2, .horizontalInset = 10},
                                  .thumb = {.radius = 8, .ringWidth = 2, .ringColor = active, .fillColor = Qt::white}},
                                 column);
  _slider->setObjectName(u"bubbleSegmentSliderTrack"_s);
  // The slider counts whole steps, not model values; valueAt() and positionOf() translate.
  _slider->setRange(0, _divisions);
  // Set before valueChanged is connected, so a model value between two steps stays exact in _value
  // until the thumb is moved.
  _slider->setValue(positionOf(_value));
  // As tall as the halo around the thumb, or the thumb where that is larger.
  _slider->setFixedHeight(int(std::max(BorderSliderThumbShape::getPreferredSize().height(),
                                       2 * _slider->options().theme.overlayRadius)));
  // A disabled slider draws but lets the pointer through to the hover tip around it.
  _slider->setAttribute(Qt::WA_TransparentForMouseEvents, _disabled);
  _slider->setFocusPolicy(_disabled ? Qt::NoFocus : Qt::StrongFocus);
  // Keeps value() current during a drag without reporting; the owner is told on release.
  connect(_slider, &QSlider::valueChanged, this, [this](int position) {
    if (_disabled) return;
    _value = valueAt(position);
  });
  connect(_slider, &QSlider::sliderReleased, this, [this] {
    if (_disabled || !_options.onChanged) return;
    const double chosen = valueAt(_slider->value());
    _value = chosen;
    _options.onChanged(chosen);
  });
  v->addWidget(_slider);
  if (_disabled) v->addSpacing(10);

  const QStringList texts = scaleLabelTexts();
  if (!texts.isEmpty()) {
    // The slot keeps the labels' room less the part they are raised into the slider's.
    _labelsSlot = new QWidget(column);
    _labelsSlot->setFixedHeight(labelLineHeight() - kLabelsRaise);
    v->addWidget(_labelsSlot);
    // A child of the column but not in its layout, because it overlaps the slider; placeLabels()
    // sets its geometry.
    _labels = new QWidget(column);
    _labels->setObjectName(u"bubbleSegmentSliderLabels"_s);
    // The raised labels cover the lower edge of the slider's area and would otherwise take its
    // clicks.
    _labels->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(_labels);
    // The side margins equal the track's horizontal inset, so the outer labels line up with the
    // track's ends.
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    for (qsizetype i = 0; i < texts.size(); ++i) {
      if (i > 0) row->addStretch(1);
      row->addWidget(bubbleKindText(texts[i], kLabelSize, theme.text1, _labels));
    }
  }
  // The labels follow the column's width, wherever its layout settles.
  column->installEventFilter(this);
  _content = bubbleKindTooltip(m ? m->hoverTipTextDisplay(l10n) : std::nullopt, column, 500, this);
  layout()->addWidget(_content);
  placeLabels();
}

// Lays the labels over the slot, starting 8 above it: with a height of 17 they end exactly at the
// bottom of the 9-high slot. Does nothing when there are no labels.
void BubbleMenuItemSegmentSlider::placeLabels() {
  if (!_labels || !_slider || !_labelsSlot) return;
  QWidget* column = _slider->parentWidget();
  // Applies any pending layout first, as the slot's position would otherwise be out of date right
  // after a rebuild.
  column->layout()->activate();
  _labels->setGeometry(0, _labelsSlot->geometry().top() - kLabelsRaise, column->width(), labelLineHeight());
  _labels->raise();
}

void BubbleMenuItemSegmentSlider::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLabels();
}

// Watches the tip icon for hover and the column for resizing. It only observes: the events still
// go on to their widgets.
bool BubbleMenuItemSegmentSlider::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _tipIcon && (event->type() == QEvent::Enter || event->type() == QEvent::Leave) &&
      _options.onTipHover) {
    _options.onTipHover();
  }
  if (_slider && watched == _slider->parentWidget() && event->type() == QEvent::Resize) placeLabels();
  return QWidget::eventFilter(watched, event);
}

// ---- plain slider ----

BubbleMenuItemSlider::BubbleMenuItemSlider(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuItemSlider"_s);
  setFixedWidth(kWidth);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const AppLocalizations& l10n = getLocalizations(this);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(8, 6, 8, 6);
  h->setSpacing(0);
  const auto text = [&](const QString& s) {
    QLabel* label = bubbleKindText(s, 14, theme.text1, this);
    // Keeps text that looks like markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  QLabel* title = text(_options.model ? _options.model->titleDisplay(l10n).value_or(QString()) : QString());
  title->setFixedWidth(45);
  title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Elided by hand to the fixed width, as QLabel would simply cut a long title off.
  title->setText(title->fontMetrics().elidedText(title->text(), Qt::ElideRight, 45));
  h->addWidget(title);
  h->addStretch(1);
  _slider = new PexaDefaultValueSlider({.value = value(),
                                        .defaultValue = 32,
                                        .onChanged =
                                            [this](int v) {
                                              // The owner's callback runs first and is expected to
                                              // store the value in the model. If it leaves 40
                                              // there when the slider reports 55, the number stays
                                              // 40.
                                              if (_options.onChanged) _options.onChanged(v);
                                              // The number shows what the owner stored.
                                              _valueText->setText(QString::number(value()));
                                            },
                                        .thumbSize = 16,
                                        .markSize = 4,
                                        .trackHeight = 16,
                                        .dotSize = 6},
                                       this);
  h->addWidget(_slider);
  h->addStretch(1);
  _valueText = text(QString::number(value()));
  _valueText->setFixedWidth(16);
  h->addWidget(_valueText);
}

BubbleMenuItemSlider::~BubbleMenuItemSlider() = default;

// Read afresh from the model at each call, so nothing is cached here; without a model it is the
// default from the options.
int BubbleMenuItemSlider::value() const {
  return _options.model ? int(SafeCast::toInt(_options.model->value, _options.defaultValue)) : _options.defaultValue;
}
