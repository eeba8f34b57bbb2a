/*
 * Builds three pickers: a segmented strip that can scroll, a grid of option tiles, and a check
 * list. Each keeps its own current value, and a tap goes through an index check and a disabled
 * check, updates that value, restyles the cells and only then reports to the callback. Cells,
 * labels and markers are stored in vectors that run parallel to the options, so one index serves
 * them all. Restyling walks the full set and derives each look from the current value, so no cell
 * has to remember whether it was selected. Disabled options may be wrapped in a tooltip host,
 * while the vectors still point at the inner cells.
 */
#include "bubble_menu_item_segment.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QtMath>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "bubble_ink_cell_p.h"
#include "icon/glyph_icon.h"
#include "kit/kit_animation.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "r_display_setting_item.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kKindBlue = QColor::fromRgba(0xFF3773F5);
const QColor kKindBlueHover = QColor::fromRgba(0xFF5991F7);
const QColor kKindBarBlue = QColor::fromRgba(0xFF2196F3);
constexpr int kArrowLeftGlyph = 0xE67E;
constexpr int kArrowRightGlyph = 0xE659;
constexpr int kDisabledTipWaitMs = 500;

// Scales the alpha the colour already has: 0.5 scaled by 0.7 gives 0.35, not 0.7.
QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(float(c.alphaF() * alpha));
  return c;
}

}  // namespace

// ---- segment ----

BubbleMenuItemSegment::BubbleMenuItemSegment(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _current(_options.value) {
  setObjectName(u"bubbleMenuItemSegment"_s);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* frame = new QHBoxLayout(this);
  frame->setContentsMargins(2, 2, 2, 2);
  frame->setSpacing(0);
  // Up to maxCount options share the strip's width evenly; one more switches to fixed width cells
  // in a scroll area.
  const bool scrolling = _options.options.size() > _options.maxCount;
  const auto l10n = [this]() -> const AppLocalizations& { return getLocalizations(this); };
  // Stand for the strip itself until scrolling redirects them to the inner row, so the option loop
  // below serves both layouts.
  QWidget* row = this;
  QHBoxLayout* rowLayout = frame;
  if (scrolling) {
    // The sign of the distance sets the scroll direction and also picks the object name, negative
    // being left.
    const auto arrow = [this](int glyph, double distance) {
      auto* cell = new BubbleInkCell(this);
      cell->setObjectName(distance < 0 ? u"bubbleSegmentLeftArrow"_s : u"bubbleSegmentRightArrow"_s);
      cell->setFixedWidth(22);
      auto* h = new QHBoxLayout(cell);
      h->setContentsMargins(4, 0, 4, 0);
      auto* icon = new GlyphIcon({.icon = PexaIconData(glyph), .size = 14, .color = std::nullopt,
                                  .themeColor = [](const PexaThemeExtension& t) { return t.text4; }},
                                 cell);
      icon->setAttribute(Qt::WA_TransparentForMouseEvents);
      h->addWidget(icon);
      cell->onTap = [this, distance] { _scrollBy(distance); };
      return cell;
    };
    if (_options.showArrow) {
      _leftArrow = arrow(kArrowLeftGlyph, -_options.scrollItemWidth);
      frame->addWidget(_leftArrow);
    }
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(u"bubbleSegmentScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The bars are hidden, but the horizontal one still holds the offset that the arrows and the
    // animation move.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its natural width instead of shrinking to the viewport; without that there
    // would be nothing to scroll.
    _scroll->setWidgetResizable(false);
    _scroll->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->viewport()->setStyleSheet(u"background:transparent;"_s);
    // Has no parent yet; setWidget() below takes ownership once the cells are in.
    row = new QWidget;
    row->setObjectName(u"bubbleSegmentRow"_s);
    row->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the rule to the row, so it does not cascade into the cells and
    // labels.
    row->setStyleSheet(u"#bubbleSegmentRow{background:transparent;}"_s);
    rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    frame->addWidget(_scroll, 1);
    if (_options.showArrow) {
      _rightArrow = arrow(kArrowRightGlyph, _options.scrollItemWidth);
      frame->addWidget(_rightArrow);
    }
  }
  for (qsizetype i = 0; i < _options.options.size(); ++i) {
    const BubbleMenuGroupModel& option = _options.options[i];
    auto* cell = new BubbleInkCell(row);
    cell->setObjectName(u"bubbleSegmentOption"_s);
    cell->radius = 4;
    cell->hoverFill = vn::kit::theme(this).fill3;
    cell->onTap = [this, i] { toggleSelection(int(i)); };
    // Hover is reported in the layout without scrolling only.
    if (!scrolling) cell->onHover = [this](bool h) {
      if (_options.onHover) _options.onHover(h);
    };
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    // Black is a placeholder; refreshFaces() at the end of the constructor sets the real colour.
    QLabel* label = bubbleKindText(option.labelDisplay(l10n()).value_or(QString()), 14, Qt::black, cell);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    // The 4 are the frame's margins of 2 above and below.
    if (scrolling) cell->setFixedSize(int(_options.scrollItemWidth), kHeight - 4);
    _cells.push_back(cell);
    _labels.push_back(label);
    // The layout takes whichever widget comes back, host or cell, while _cells keeps the cell,
    // since that is what gets repainted.
    QWidget* shown = option.disabled ? bubbleKindTooltip(option.tips, cell, kDisabledTipWaitMs, row) : cell;
    rowLayout->addWidget(shown, scrolling ? 0 : 1);
  }
  if (_scroll) {
    // The scroll area does not resize its widget, so the row needs its full size before it is
    // handed over.
    row->adjustSize();
    _scroll->setWidget(row);
  }
  // Each step places the bar between _scrollFrom and _scrollTo by the eased progress, so
  // _scrollBy() sets both ends before it starts the run.
  _scrollAnimation = std::make_unique<vn::kit::KitAnimation>(200, QEasingCurve(QEasingCurve::OutCubic), [this] {
    if (!_scroll) return;
    const double t = _scrollAnimation->curved();
    _scroll->horizontalScrollBar()->setValue(int(std::lround(_scrollFrom + (_scrollTo - _scrollFrom) * t)));
  });
  refreshFaces();
}

BubbleMenuItemSegment::~BubbleMenuItemSegment() = default;

int BubbleMenuItemSegment::scrollOffset() const { return _scroll ? _scroll->horizontalScrollBar()->value() : 0; }

int BubbleMenuItemSegment::maxScrollOffset() const { return _scroll ? _scroll->horizontalScrollBar()->maximum() : 0; }

// Tapping the option that is already selected reports it again, as there is no check for a change.
// The value goes out as a local copy, so it stays valid if the callback changes _current.
void BubbleMenuItemSegment::toggleSelection(int index) {
  if (index < 0 || index >= _options.options.size()) return;
  const BubbleMenuGroupModel& option = _options.options[index];
  if (option.disabled) return;
  _current = option.value;
  refreshFaces();
  if (_options.onChanged) {
    const QVariant chosen = _current;
    _options.onChanged(chosen);
  }
}

void BubbleMenuItemSegment::_scrollBy(double distance) {
  if (!_scroll || !_scroll->widget()) return;
  QScrollBar* bar = _scroll->horizontalScrollBar();
  _scrollFrom = bar->value();
  // Stops at either end: from 30 a step of -80 gives -50 and becomes 0; from 60 a step of 80 with
  // a maximum of 100 stops at 100. Starting from the bar's present value lets a tap during a
  // running scroll carry on from where it is.
  _scrollTo = std::clamp(int(std::lround(_scrollFrom + distance)), 0, bar->maximum());
  _scrollAnimation->setValue(0);
  _scrollAnimation->forward();
}

void BubbleMenuItemSegment::refreshFaces() {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const QColor base = _options.isPcMenu ? theme.text1 : QColor(Qt::white);
  for (size_t i = 0; i < _cells.size(); ++i) {
    const BubbleMenuGroupModel& option = _options.options[qsizetype(i)];
    // Compares values, not positions: options with equal values light up together, and a value
    // found in no option lights none.
    const bool selected = option.value == _current;
    _cells[i]->fill = selected ? kKindBlue : QColor(Qt::transparent);
    // Disabled wins over selected for the text, though a disabled option that holds the current
    // value still gets the blue fill.
    const QColor text = option.disabled ? theme.text3 : withAlpha(base, selected ? 0.9 : 0.7);
    // HexArgb keeps the alpha, which the plain colour name would drop.
    _labels[i]->setStyleSheet(u"color:%1;background:transparent;"_s.arg(text.name(QColor::HexArgb)));
    _cells[i]->update();
  }
}

void BubbleMenuItemSegment::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(0x1AFFFFFF), 2));
  p.setBrush(Qt::NoBrush);
  // Inset by 1, half the pen width, so the stroke fills exactly the 2 wide margin that the layout
  // leaves around the cells.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

// ---- setting section ----

BubbleMenuItemSettingSection::BubbleMenuItemSettingSection(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _current(_options.value) {
  setObjectName(u"bubbleMenuItemSettingSection"_s);
  const AppLocalizations& l10n = getLocalizations(this);
  // One flag for each option, set up before the hover handlers that index into it.
  _hoveredOptions.assign(size_t(_options.options.size()), false);
  const QSizeF size = optionSize();
  const int perRow = itemsPerRow();
  for (qsizetype i = 0; i < _options.options.size(); ++i) {
    const BubbleMenuGroupModel& option = _options.options[i];
    // Created without a parent because the tooltip host may adopt it; if no host is made, it is
    // parented to this widget below.
    auto* cell = new BubbleInkCell;
    cell->setObjectName(u"bubbleSettingOption"_s);
    cell->radius = 6;
    cell->onTap = [this, i] { toggleSelection(int(i)); };
    cell->onHover = [this, i](bool h) {
      _hoveredOptions[size_t(i)] = h;
      refreshFaces();
      if (_options.onHover) _options.onHover(h);
    };
    auto* h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addStretch(1);
    if (option.iconBuilder) {
      // The builder may return null, and then the tile simply has no icon.
      if (QWidget* icon = option.iconBuilder(cell)) {
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(icon);
      }
    }
    QLabel* emoji = nullptr;
    if (option.emoji) {
      emoji = bubbleKindText(*option.emoji, 14, Qt::black, cell);
      if (option.emojiFontFamily) {
        QFont f = emoji->font();
        f.setFamily(*option.emojiFontFamily);
        emoji->setFont(f);
      }
      h->addWidget(emoji);
    }
    QLabel* label = bubbleKindText(option.labelDisplay(l10n).value_or(QString()), 14, Qt::black, cell);
    // Ties the emoji to its label so that refreshFaces() can recolour both. Without an emoji a
    // null pointer is stored, which the cast there turns into a skip.
    label->setProperty("emoji", QVariant::fromValue<QObject*>(emoji));
    h->addWidget(label);
    h->addStretch(1);
    _cells.push_back(cell);
    _labels.push_back(label);
    std::optional<QString> tip;
    if (option.tipsBuilder) tip = option.tipsBuilder(l10n);
    QWidget* shown = bubbleKindTooltip(tip, cell, 500, this);
    if (shown == cell) cell->setParent(this);
    const int column = int(i % perRow);
    const int line = int(i / perRow);
    const double left = 8 + column * (size.width() + 4);
    const double top = _options.gridTopPadding + line * (size.height() + 4);
    // The width is the rounded right edge minus the rounded left edge, so rounding does not eat
    // into the gaps. At width 290 with three tiles a row each is 88.67 wide: they span 8 to 97,
    // 101 to 189 and 193 to 282, with 4 between them.
    shown->setGeometry(int(std::lround(left)), int(std::lround(top)),
                       int(std::lround(left + size.width())) - int(std::lround(left)), int(size.height()));
    // The host has been given the tile's geometry, and the cell inside is sized to fill it.
    if (shown != cell) cell->setFixedSize(shown->size());
  }
  // The tiles are placed by hand and no layout reports their extent, so the widget fixes its own
  // size.
  setFixedSize(sizeHint());
  refreshFaces();
}

BubbleMenuItemSettingSection::~BubbleMenuItemSettingSection() = default;

// At least 1, since the result is used as a divisor for the tile size, the line count and the
// positions.
int BubbleMenuItemSettingSection::itemsPerRow() const { return std::max(1, _options.itemsPerRow); }

// Takes off 8 at each side and the gaps of 4: width 288 with two a row gives (288 - 16 - 4) / 2 =
// 134.
QSizeF BubbleMenuItemSettingSection::optionSize() const {
  const int n = itemsPerRow();
  return {(_options.width - 16 - 4.0 * (n - 1)) / n, kOptionHeight};
}

QSize BubbleMenuItemSettingSection::sizeHint() const {
  const int n = itemsPerRow();
  // Rounds up: five options at two a row give (5 + 1) / 2 = 3 lines, with two gaps between them.
  // No options give 0 lines, and only the paddings remain.
  const qsizetype lines = (_options.options.size() + n - 1) / n;
  const double grid = lines > 0 ? lines * kOptionHeight + (lines - 1) * 4.0 : 0.0;
  return {int(std::lround(_options.width)),
          int(std::lround(_options.gridTopPadding + grid + _options.gridBottomPadding))};
}

// Picks the tile's own colours; hover matters only for a selected tile. When the last field is
// false a single colour is meant, and the painter uses the first one alone.
BubbleMenuItemSettingSection::Face BubbleMenuItemSettingSection::optionFace(const BubbleMenuGroupModel& option,
                                                                            bool selected, bool hovered) {
  if (!selected) return {Qt::transparent, Qt::transparent, false};
  if (option.goldWhenSelected) {
    return hovered ? Face{QColor::fromRgba(0xFFFFC369), QColor::fromRgba(0xFFC7610E), true}
                   : Face{QColor::fromRgba(0xFFE2AC5B), QColor::fromRgba(0xFFAE550C), true};
  }
  const QColor c = hovered ? kKindBlueHover : kKindBlue;
  return {c, c, false};
}

// Does not check the index, so callers pass one within the options.
BubbleMenuItemSettingSection::Face BubbleMenuItemSettingSection::faceOf(int index) const {
  const BubbleMenuGroupModel& option = _options.options[index];
  return optionFace(option, option.value == _current, _hoveredOptions[size_t(index)]);
}

void BubbleMenuItemSettingSection::toggleSelection(int index) {
  if (index < 0 || index >= _options.options.size()) return;
  const BubbleMenuGroupModel& option = _options.options[index];
  if (option.disabled) return;
  _current = option.value;
  refreshFaces();
  if (_options.onChanged) {
    const QVariant chosen = _current;
    _options.onChanged(chosen);
  }
}

void BubbleMenuItemSettingSection::refreshFaces() {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  for (size_t i = 0; i < _cells.size(); ++i) {
    const BubbleMenuGroupModel& option = _options.options[qsizetype(i)];
    const bool selected = option.value == _current;
    const Face face = faceOf(int(i));
    const QColor background = theme.fill2;
    const QColor hover = theme.fill3;
    BubbleInkCell* cell = _cells[i];
    // The hover wash shows on options without a face of their own.
    cell->hoverFill = selected ? QColor() : hover;
    // The painter captures the colours by value, so it shows the state from the last refresh. That
    // is why each hover and selection change has to come back through refreshFaces().
    cell->paintFace = [background, face](QPainter& p, const QRectF& box) {
      p.fillRect(box, background);
      if (face.gradient) {
        // The left-to-right gradient turned about the centre.
        const QPointF c = box.center();
        // Half the gradient's axis, as long as half the tile is wide. At angle 0 it would be
        // (width / 2, 0), a plain left to right run; other angles tilt it while the centre stays
        // put.
        const QPointF d(std::cos(kGoldAngle) * box.width() / 2, std::sin(kGoldAngle) * box.width() / 2);
        QLinearGradient g(c - d, c + d);
        g.setColorAt(0, face.from);
        g.setColorAt(1, face.to);
        p.fillRect(box, g);
      } else if (face.from.alpha() > 0) {
        p.fillRect(box, face.from);
      }
    };
    const QColor text = option.disabled ? theme.text4 : selected ? QColor(Qt::white) : theme.text1;
    const QString style = u"color:%1;background:transparent;"_s.arg(text.name(QColor::HexArgb));
    _labels[i]->setStyleSheet(style);
    if (auto* emoji = qobject_cast<QLabel*>(_labels[i]->property("emoji").value<QObject*>())) emoji->setStyleSheet(style);
    cell->update();
  }
}

// ---- check list ----

bool BubbleMenuItemChecked::isSelected(const QVariant& current, const QVariant& value) {
  // Two display settings are compared by content: first by shared storage, then by follow type,
  // size and hiDPI. Any other pair, including one display setting against something else, uses
  // QVariant's own comparison.
  const QMetaType display = QMetaType::fromType<RDisplaySettingType>();
  if (current.metaType() == display && value.metaType() == display) {
    if (current.constData() == value.constData()) return true;
    const auto* a = static_cast<const RDisplaySettingType*>(current.constData());
    const auto* b = static_cast<const RDisplaySettingType*>(value.constData());
    // When both follow in this way, their sizes and hiDPI flags are ignored, so entries that
    // differ in those still match.
    if (a->followType == RdisplayFollowSettingType::followVnccDisplay &&
        b->followType == RdisplayFollowSettingType::followVnccDisplay)
      return true;
    return a->width == b->width && a->height == b->height && a->followType == b->followType && a->hiDPI == b->hiDPI;
  }
  return current == value;
}

BubbleMenuItemChecked::BubbleMenuItemChecked(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuItemChecked"_s);
  // Without a model or without a list there are no rows, and the widget stays empty.
  if (_options.model) {
    _current = _options.model->value;
    _list = _options.model->list.value_or(QList<BubbleMenuGroupModel>());
  }
  const AppLocalizations& l10n = getLocalizations(this);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (qsizetype i = 0; i < _list.size(); ++i) {
    const BubbleMenuGroupModel& option = _list[i];
    auto* row = new BubbleInkCell;
    row->setObjectName(u"bubbleCheckedRow"_s);
    row->radius = 6;
    row->hoverFill = theme.fill3;
    row->onTap = [this, i] { _onTapHandler(int(i)); };
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(0);
    QWidget* marker = nullptr;
    if (_options.useLeftBar) {
      auto* bar = new BubbleInkCell(row);
      bar->setObjectName(u"bubbleCheckedBar"_s);
      bar->radius = 2;
      bar->setFixedSize(3, 16);
      bar->setAttribute(Qt::WA_TransparentForMouseEvents);
      marker = bar;
    } else {
      auto* check = new GlyphIcon({.icon = PexaIconData(kCheckGlyph), .size = 16, .color = kKindBlue}, row);
      check->setObjectName(u"bubbleCheckedGlyph"_s);
      check->setFixedSize(16, 16);
      check->setAttribute(Qt::WA_TransparentForMouseEvents);
      marker = check;
    }
    h->addWidget(marker);
    h->addSpacing(4);
    const std::optional<QString> text = option.labelDisplay(l10n);
    if (text && !text->isEmpty()) {
      h->addWidget(bubbleKindText(*text, 14, option.disabled ? theme.text3 : theme.text1, row));
    }
    QLabel* link = nullptr;
    if (option.customTips && !option.disabled && option.customTips->linkTextBuilder) {
      link = bubbleKindText(option.customTips->linkTextBuilder(l10n), 14, kKindBlue, row);
      link->setObjectName(u"bubbleCheckedTipLink"_s);
      // The link needs mouse events of its own, because its tooltip hangs on the Enter and Leave
      // events caught in eventFilter().
      link->setAttribute(Qt::WA_TransparentForMouseEvents, false);
      link->setAttribute(Qt::WA_Hover);
      link->setContentsMargins(3, 0, 3, 0);
      link->installEventFilter(this);
      h->addWidget(link);
    }
    h->addStretch(1);
    _rows.push_back(row);
    _markers.push_back(marker);
    // Null for rows without a link, so a link's position in the vector is also its option's index.
    _links.push_back(link);
    column->addWidget(option.disabled ? bubbleKindTooltip(option.tips, row, kDisabledTipWaitMs, this) : row);
  }
  refreshMarkers();
}

// A link destroyed under the pointer may get no Leave event, so its tooltip is hidden here. The
// labels are still alive at this point, as child widgets are deleted later, in the base
// destructor.
BubbleMenuItemChecked::~BubbleMenuItemChecked() {
  for (QLabel* link : _links) {
    if (link && link->underMouse()) TooltipController::instance().hide();
  }
}

bool BubbleMenuItemChecked::eventFilter(QObject* watched, QEvent* event) {
  const auto at = std::find(_links.begin(), _links.end(), watched);
  if (at != _links.end() && *at) {
    const BubbleMenuGroupModel& option = _list[qsizetype(at - _links.begin())];
    if (event->type() == QEvent::Enter) {
      TooltipShowOptions o;
      // customTips can be dereferenced because a link is created only for options that have it.
      o.child = option.customTips->tipsSpan;
      o.isCenter = true;
      o.delayMs = 0;
      TooltipController::instance().show(*at, QString(), *at, o);
    } else if (event->type() == QEvent::Leave) {
      TooltipController::instance().hide();
    }
  }
  // The event is passed on in every case, so the label still handles it as usual.
  return QWidget::eventFilter(watched, event);
}

void BubbleMenuItemChecked::_onTapHandler(int index) {
  if (index < 0 || index >= _list.size()) return;
  // A copy and not a reference, so the option handed to the callback stays intact even if the list
  // goes away meanwhile.
  const BubbleMenuGroupModel option = _list[index];
  if (option.disabled) return;
  _current = option.value;
  refreshMarkers(200);
  if (_options.onChanged) _options.onChanged(option);
}

// Updates the marker of every row, whichever kind it is. The duration applies to bars, while a
// check glyph changes at once.
void BubbleMenuItemChecked::refreshMarkers(int barMs) {
  for (size_t i = 0; i < _markers.size(); ++i) {
    const bool selected = isSelected(_current, _list[qsizetype(i)].value);
    if (auto* bar = dynamic_cast<BubbleInkCell*>(_markers[i])) {
      // The bar changes colour over 200 ms.
      bar->animateFill(selected ? kKindBarBlue : QColor::fromRgba(0x002196F3), barMs);
    } else if (auto* check = dynamic_cast<GlyphIcon*>(_markers[i])) {
      check->setColor(selected ? kKindBlue : QColor(Qt::transparent));
    }
  }
}

// An index outside the list answers false.
bool BubbleMenuItemChecked::isMarked(int index) const {
  return index >= 0 && index < _list.size() && isSelected(_current, _list[index].value);
}
