/*
 * Builds the frame of a detail page: the title bar, the row of operations, the loading displays,
 * and the tip and offline notices. They are plain widgets put together in their constructors from
 * what the caller passes, and taps go back through the caller's functions. The operation row can
 * be refilled later and then rebuilds its cells. The loading overlay follows its parent's size
 * through an event filter, and its spinner takes its angle from the clock, so no animation state
 * has to be kept.
 */
#include "detail_frame_widgets.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "notice/notice_widget_style.h"
#include "notice/pexa_notice.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "time_source.h"
#include "tooltip/pexa_smart_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBackGlyph = 59006;
constexpr int kWarningGlyph = 59172;

// Options left unset here keep the defaults of the text widget, so a change in this helper reaches
// the operation labels, the loading message and the tip alike.
vn::kit::KitText* text(const QString& value, vn::kit::KitTextLook look, Qt::Alignment alignment, int maxLines,
                       QWidget* parent) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style = look;
  options.alignment = alignment;
  options.maxLines = maxLines;
  return new vn::kit::KitText(options, parent);
}

// A cell that runs its item's action on a tap anywhere in it, empty parts included.
class OperateCell final : public QWidget {
 public:
  OperateCell(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    // An item without an action keeps the normal cursor, so it does not look as if it could be
    // tapped.
    if (_onTap) setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release has to be inside the cell, so dragging out of it before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace

// Arranges the back button, the title column and an optional right view from left to right. The
// subtitle and the right view passed in become children of this widget and are deleted with it, so
// the caller must not delete them a second time through an owner of its own.
DetailNavWidget::DetailNavWidget(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"detailNav"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(0);
  // The button's 32 plus the margins of 6 above and below, 44 in all.
  setMinimumHeight(32 + 12);

  PexaIconButton::Options back;
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kBackGlyph);
  glyph.size = 22;
  glyph.themeColor = [](const PexaThemeExtension& colors) { return colors.text1; };
  back.icon = new GlyphIcon(glyph);
  back.size = 32;
  back.onTap = options.onBack;
  _back = new PexaIconButton(back, this);
  _back->setObjectName(u"detailNavBack"_s);
  // The glyph's own blank edge would misalign it with the content below.
  auto* backBox = new QWidget(this);
  // Narrower than the button it holds, so the row reserves 22 and not 32 for it.
  backBox->setFixedSize(22, 32);
  _back->setParent(backBox);
  // From -10 a button 32 wide ends at 22, the right edge of its box. Qt clips a child to its
  // parent, so the left 10 neither show nor take taps. Change the button's size, the box's width
  // and this offset together.
  _back->move(-10, 0);
  row->addWidget(backBox, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  PexaSmartTooltipText::Options title;
  title.text = options.title;
  title.style = vn::kit::KitTextLook{.size = 16, .color = std::nullopt, .weight = QFont::Medium, .height = 2.0};
  title.tooltipStyle = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.8333};
  _title = new PexaSmartTooltipText(title, this);
  _title->setObjectName(u"detailNavTitle"_s);
  // The title paints its text itself: assistive tools learn it from here.
  _title->setAccessibleName(options.title);
  column->addWidget(_title);
  if (options.subtitle) {
    _subtitle = options.subtitle;
    _subtitle->setParent(this);
    column->addWidget(_subtitle);
  }
  // The stretch gives the title column the width left over, which pushes the right view to the far
  // edge.
  row->addLayout(column, 1);
  if (options.rightView) {
    options.rightView->setParent(this);
    row->addWidget(options.rightView, 0, Qt::AlignTop);
  }
}

DetailOperateListWidget::DetailOperateListWidget(QList<DetailTabItem> items, QWidget* parent)
    : QWidget(parent), _items(std::move(items)) {
  setObjectName(u"detailOperateList"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  rebuild();
}

// Replaces the whole list. Pointers got from cell() before this call are invalid afterwards and
// have to be fetched again.
void DetailOperateListWidget::setItems(QList<DetailTabItem> items) {
  _items = std::move(items);
  rebuild();
}

QWidget* DetailOperateListWidget::cell(int index) const {
  return index >= 0 && index < _cells.size() ? _cells.at(index) : nullptr;
}

// Deletes the cells and makes one per item, in the same order, so an index into the items is also
// an index into the cells. It needs the row layout that the constructor sets up before its first
// call.
void DetailOperateListWidget::rebuild() {
  auto* row = static_cast<QHBoxLayout*>(layout());
  // A deleted widget leaves its layout by itself, so the row is empty before the new cells are
  // added.
  for (QWidget* old : std::as_const(_cells)) delete old;
  _cells.clear();
  for (const DetailTabItem& item : std::as_const(_items)) {
    auto* cell = new OperateCell(item.onTap, this);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Together with the stretch at the end this centres the content vertically, whether or not the
    // item has a second line.
    column->addStretch(1);
    GlyphIcon::Options glyph;
    glyph.icon = item.icon;
    glyph.size = 20;
    glyph.themeColor = [](const PexaThemeExtension& colors) { return colors.text1; };
    column->addWidget(new GlyphIcon(glyph, cell), 0, Qt::AlignHCenter);
    column->addSpacing(4);
    auto* label = text(item.label, {.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.3333},
                       Qt::AlignCenter, 1, cell);
    label->setObjectName(u"detailOperateLabel"_s);
    cell->setAccessibleName(item.label);
    column->addWidget(label);
    if (item.secondLine) {
      column->addWidget(text(*item.secondLine, {.size = 10, .color = std::nullopt, .weight = QFont::Normal, .height = 1.1667},
                             Qt::AlignCenter, 1, cell));
    }
    column->addStretch(1);
    // Equal stretch factors share the row's spare width evenly among the cells.
    row->addWidget(cell, 1);
    _cells.append(cell);
  }
}

// Keeps the timer type out of the class declaration. The widget owns it through a raw pointer and
// frees it in the destructor.
struct DetailLoadingWidget::Spin {
  std::unique_ptr<vn::toolkit::Timer> ticker;
};

DetailLoadingWidget::DetailLoadingWidget(double size, QWidget* parent) : QWidget(parent), _spin(new Spin) {
  setObjectName(u"detailLoading"_s);
  setFixedSize(int(size), int(size));
  // Asks for a repaint about 60 times a second. It does not advance the arc, so late or lost ticks
  // cost smoothness but not speed.
  _spin->ticker = vn::toolkit::periodic(16, [this] { update(); });
}

// Frees the timer, whose callback captures this widget, before the base class parts are taken
// down.
DetailLoadingWidget::~DetailLoadingWidget() { delete _spin; }

void DetailLoadingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color(), 2);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // The pen is 2 wide and centred on the arc, so 1 on each side keeps the stroke inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  // A quarter-to-three-quarters arc that turns once a second and a third.
  const qint64 now = vn::toolkit::monotonicMs();
  // The time within the turn as whole degrees: 666 ms gives 179, and at 1333 ms it starts again
  // from 0.
  const int start = int((now % 1333) * 360 / 1333);
  const double phase = double(now % 2666) / 2666.0;
  // Grows and shrinks over 2666 ms, which is two turns: 90 degrees at phase 0, 180 at 0.25, 270 at
  // 0.5 and back towards 90 at the end. Both ends of the cycle meet at 90, so there is no jump.
  const int span = int(90 + 180 * (phase < 0.5 ? phase * 2 : (1 - phase) * 2));
  // Qt takes sixteenths of a degree and counts counter-clockwise, so the negative start makes the
  // arc turn clockwise.
  painter.drawArc(box, -start * 16, span * 16);
}

DetailLoadingOverlay::DetailLoadingOverlay(const QString& message, QWidget* parent) : QWidget(parent) {
  setObjectName(u"detailLoadingOverlay"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 0, 24, 0);
  column->setSpacing(0);
  column->addStretch(1);
  _spinner = new DetailLoadingWidget(36, this);
  column->addWidget(_spinner, 0, Qt::AlignHCenter);
  // An empty message leaves out the gap as well, so the spinner alone is centred.
  if (!message.isEmpty()) {
    column->addSpacing(12);
    _message = text(message, {.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 1.4},
                    Qt::AlignHCenter | Qt::AlignTop, 2, this);
    column->addWidget(_message);
  }
  column->addStretch(1);
  // No layout places the overlay; it takes its parent's area itself and watches the parent to keep
  // it. Without a parent the caller has to set the geometry.
  if (parent) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    raise();
  }
}

// The parent's resize is watched from outside and passed on, so the parent still handles it as
// usual.
bool DetailLoadingOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    // Brings the overlay back above siblings that were added or raised since the last time.
    raise();
  }
  return QWidget::eventFilter(watched, event);
}

void DetailLoadingOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor fill = PexaThemeFunction::theme(this).bg2;
  // Partly see-through, so the page stays visible under the overlay while it loads.
  fill.setAlphaF(0.65);
  painter.fillRect(rect(), fill);
}

// Taken here so nothing under the overlay sees the pointer.
void DetailLoadingOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void DetailLoadingOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void DetailLoadingOverlay::wheelEvent(QWheelEvent* event) { event->accept(); }

DetailTipsWidget::DetailTipsWidget(const QString& tip, std::function<void()> onRefresh, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"detailTips"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  // Paired with the stretch after the text, this keeps the glyph and the tip together in the
  // middle.
  row->addStretch(1);
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kWarningGlyph);
  glyph.size = 16;
  glyph.color = tipColor();
  row->addWidget(new GlyphIcon(glyph, this));
  _tip = text(tip, {.size = 14, .color = tipColor(), .weight = QFont::Normal, .height = 1.5714}, Qt::AlignCenter, 0,
              this);
  // Painted texts name themselves for assistive tools.
  _tip->setAccessibleName(tip);
  row->addWidget(_tip, 0);
  row->addStretch(1);
  column->addLayout(row);
  // Without a refresh function neither the button nor its gap is made.
  if (onRefresh) {
    column->addSpacing(16 - 14);  // the button's shadow room takes the rest of the gap
    _refresh = new FigmaRefreshButton(std::move(onRefresh), this);
    column->addWidget(_refresh, 0, Qt::AlignHCenter);
  }
}

// Shows a fixed, localised text and holds no device state; whoever creates it decides when it is
// visible.
HardwareOfflineNoticeWidget::HardwareOfflineNoticeWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"hardwareOfflineNotice"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  PexaNotice::Options options;
  // As the single line: a content alone would be repeated under itself as its title.
  options.title = getLocalizations(this).hwOfflineNoticeCheckPowerNetwork();
  options.type = NoticeType::error;
  // The notice offers no way to dismiss it, so it stays for as long as this widget is shown.
  options.showClose = false;
  _notice = new PexaNotice(options, this);
  _notice->setAccessibleName(options.title.value_or(QString()));
  column->addWidget(_notice);
}
