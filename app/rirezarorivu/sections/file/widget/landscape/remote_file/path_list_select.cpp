/*
 * Shows a scrolling column of folder rows inside a rounded box and hands the clicked item to the
 * owner's callback. Rows are built lazily: _rows starts as one null slot per item, and scrolling,
 * resizing or a viewport change fills the slots near the visible range. The rows hold no state of
 * their own about being current or hovered; they ask the list through callables while painting, so
 * a change of _hoveredItem needs a repaint of the built rows. Row positions are derived from index
 * times kRowHeight throughout, so the rows must keep one common height.
 */
#include "path_list_select.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>

#include "file_host_context.h"
#include "file_icon_widget.h"
#include "file_item_attrs.h"
#include "file_name_localizer.h"
#include "file_workspace.h"
#include "k_color.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kChooserRadius = 8;
constexpr int kContentLeft = 8;
constexpr int kChooserFontSize = 12;
constexpr QSizeF kIconScale{0.92, 0.90};

// A single row: the icon as a child widget, the name painted beside it, and hover and tap passed
// on through callables.
class PathListRow final : public QWidget {
 public:
  // Asked anew at each paint, so a row needs just an update() when the list's state changes.
  struct Looks {
    std::function<bool()> isCurrent;
    std::function<bool()> isHovered;
  };

  PathListRow(QString name, Looks looks, QWidget* icon, std::function<void(bool)> onHover, std::function<void()> onTap,
              QWidget* parent)
      : QWidget(parent),
        _name(std::move(name)),
        _looks(std::move(looks)),
        _icon(icon),
        _onHover(std::move(onHover)),
        _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    // The icon is created without a parent, so the row takes ownership here.
    _icon->setParent(this);
  }

 protected:
  void enterEvent(QEnterEvent*) override { _onHover(true); }
  void leaveEvent(QEvent*) override { _onHover(false); }
  // Accepting the press keeps it from reaching the parent widgets and makes this row the receiver
  // of the release.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release outside the row cancels the tap, so the user can press, drag off and let go
    // without choosing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The local copy keeps the callable alive while it runs, even if the tap leads to this row
    // being destroyed.
    const std::function<void()> tap = _onTap;
    if (tap) tap();
  }
  void resizeEvent(QResizeEvent*) override {
    const QSize icon = _icon->sizeHint();
    _icon->setGeometry(kContentLeft, (height() - icon.height()) / 2, icon.width(), icon.height());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const PexaThemeExtension& palette = vn::kit::theme(this);
    // The current mark wins over the hover fill when both apply.
    if (_looks.isCurrent()) {
      painter.fillRect(rect(), KColor::hardSelectedOpacityBgColor());
    } else if (_looks.isHovered()) {
      painter.fillRect(rect(), palette.fill2);
    }
    const QFont font = vn::kit::font(this, kChooserFontSize);
    painter.setFont(font);
    painter.setPen(palette.text1);
    const int left = kContentLeft + _icon->sizeHint().width();
    const QRectF box(left, 0, std::max(0, width() - left - 4), height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(_name, Qt::ElideRight, box.width()));
  }

 private:
  QString _name;
  Looks _looks;
  QWidget* _icon;
  std::function<void(bool)> _onHover;
  std::function<void()> _onTap;
};

}  // namespace

PathListSelect::PathListSelect(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(false);
  // The viewport and the column stay unfilled so that the rounded background from paintEvent shows
  // through.
  _scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QWidget();
  column->setAutoFillBackground(false);
  _rows = QList<QWidget*>(_options.items.size(), nullptr);
  _scroll->setWidget(column);
  // QScrollArea::setWidget turns the background fill on, so it must be switched off again after
  // that call.
  column->setAutoFillBackground(false);
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisibleRows(); });
  // The viewport can change width without this widget being resized, for instance when the
  // vertical scroll bar appears, and the rows must follow.
  _scroll->viewport()->installEventFilter(this);
  resize(sizeHint());
}

// Needs an index within items; a null item still gets a row, with an empty name and no highlight.
QWidget* PathListSelect::buildRow(int index) {
  const std::shared_ptr<RFileItem> item = _options.items[index];
  auto* icon = new FileIconWidget({.isLocal = _options.isLocal,
                                   .useDropScope = true,
                                   .fileItem = item,
                                   .iconCache = _options.iconCache,
                                   .scale = kIconScale});
  auto* row = new PathListRow(
      item ? localizedName(*item) : QString(),
      {.isCurrent = [this, index] { return isCurrent(index); },
       .isHovered = [this, item] { return item && _hoveredItem == item; }},
      icon,
      [this, item](bool entered) {
        if (entered) {
          setHoveredItem(item);
        } else if (_hoveredItem == item) {
          setHoveredItem(nullptr);
        }
      },
      [this, item] {
        if (_options.onSelect) _options.onSelect(item);
      },
      _scroll->widget());
  row->setGeometry(0, index * kRowHeight, _scroll->viewport()->width(), kRowHeight);
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  row->show();
  return row;
}

// Can run as often as needed, since filled slots are skipped and rows once built are kept. With 20
// items, a height of 400 and a scroll value of 100, first is 100 / 32 - 1 = 2 and last is (100 +
// 390) / 32 + 1 = 16.
void PathListSelect::buildVisibleRows() {
  if (_rows.isEmpty()) return;
  // Rows are made as they scroll into view, one row ahead on each side.
  const int top = _scroll->verticalScrollBar()->value();
  const int first = std::max(0, top / kRowHeight - 1);
  // The list's own height: the viewport learns its size only once the scroll area is shown.
  const int visible = std::max(kRowHeight, height() - 2 * kVerticalSpace);
  const int last = std::min(int(_rows.size()) - 1, (top + visible) / kRowHeight + 1);
  for (int i = first; i <= last; ++i) {
    if (!_rows[i]) _rows[i] = buildRow(i);
  }
}

// Stops viewport events from being sent here while the child widgets are torn down.
PathListSelect::~PathListSelect() { _scroll->viewport()->removeEventFilter(this); }

QString PathListSelect::localizedName(const RFileItem& item) const {
  if (_options.isLocal) return FileNameLocalizer::getLocalizedFolderName(&item);
  // Without a host, or when the host reports no platform, remote names are localized by the
  // Windows rules.
  const std::optional<SystemType> platform =
      _options.hostContext ? _options.hostContext->remoteExpressPlatform() : std::nullopt;
  return FileNameLocalizer::getLocalizedFolderName(&item, platform.value_or(SystemType::windows));
}

bool PathListSelect::isCurrentItem(const RFileItem& item) const {
  if (!_options.workspace) return false;
  QString path;
  // A drives root is compared by its special name if it has one, otherwise by its path like other
  // folders.
  if (FileItemAttrs::isDrivesRoot(item)) {
    path = item.specialName.isEmpty() ? item.fullPath : item.specialName;
  } else {
    path = item.fullPath;
  }
  return _options.workspace->isSamePath(path);
}

bool PathListSelect::isCurrent(int index) const {
  if (index < 0 || index >= _options.items.size() || !_options.items[index]) return false;
  return isCurrentItem(*_options.items[index]);
}

QString PathListSelect::nameOf(int index) const {
  if (index < 0 || index >= _options.items.size() || !_options.items[index]) return {};
  return localizedName(*_options.items[index]);
}

void PathListSelect::setHoveredItem(const std::shared_ptr<RFileItem>& item) {
  if (_hoveredItem == item) return;
  _hoveredItem = item;
  // Repaints the built rows so that both the old and the new highlight are redrawn; slots still
  // null have nothing to repaint.
  for (QWidget* row : _rows) {
    if (row) row->update();
  }
}

int PathListSelect::listHeight() const {
  // Three items need 3 * 32 + 10 = 106 px; twenty would need 650 and are cut to the default
  // maximum of 400, so the column scrolls.
  const int natural = int(_options.items.size()) * kRowHeight + 2 * kVerticalSpace;
  return std::min(natural, int(_options.maxHeight));
}

QSize PathListSelect::sizeHint() const { return {240, listHeight()}; }

void PathListSelect::resizeEvent(QResizeEvent*) {
  _scroll->setGeometry(1, kVerticalSpace, std::max(0, width() - 1 - kRightSpace), std::max(0, height() - 2 * kVerticalSpace));
  layoutRows();
}

void PathListSelect::layoutRows() {
  const int rowWidth = _scroll->viewport()->width();
  // The scroll area does not size the column itself, so its full height is set here, which gives
  // the scroll bar its range even while most rows are unbuilt.
  if (QWidget* column = _scroll->widget()) column->resize(rowWidth, int(_rows.size()) * kRowHeight);
  for (int i = 0; i < _rows.size(); ++i) {
    if (_rows[i]) _rows[i]->setGeometry(0, i * kRowHeight, rowWidth, kRowHeight);
  }
  buildVisibleRows();
}

bool PathListSelect::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _scroll->viewport() && event->type() == QEvent::Resize) layoutRows();
  return QWidget::eventFilter(watched, event);
}

void PathListSelect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  vn::kit::fillRoundedRect(painter, QRectF(rect()), kChooserRadius, palette.bg4);
  vn::kit::strokeRoundedRect(painter, QRectF(rect()), kChooserRadius, palette.border2, 1);
}
