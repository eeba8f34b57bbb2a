// The cells and columns of the host table.

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "device_controlling_tag_widget.h"
#include "device_list_style_widget.h"
#include "device_list_style_widget_p.h"
#include "device_tag_widgets.h"
#include "host_system_glyph.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "operation_item_widget.h"
#include "pexa_plugin_list_icons_widget.h"
#include "pexa_theme_extension.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace device_list_style {
namespace {

const QColor kOnline = QColor::fromRgba(0xFF00B42A);
constexpr int kRow = DeviceListStyleWidget::kRowHeight;
constexpr double kRadius = 6;

// Online, a partner-ID host or this PC: drawn as reachable.
bool looksReachable(const VNHost& host) { return host.isOnline() || host.fcStateInfo.has_value() || host.isSelfClient(); }

QFont pixelFont(const QFont& base, int pixels) {
  QFont font = base;
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

CellText::CellText(QString text, QWidget* parent) : QLabel(parent), _full(std::move(text)) {
  setObjectName(u"cellText"_s);
  setTextFormat(Qt::PlainText);
  setFont(pixelFont(font(), 14));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  refit();
}

void CellText::setFullText(QString text) {
  if (text == _full) return;
  _full = std::move(text);
  updateGeometry();
  refit();
}

QSize CellText::sizeHint() const { return {fontMetrics().horizontalAdvance(_full) + 1, 24}; }
QSize CellText::minimumSizeHint() const { return {0, 24}; }

void CellText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void CellText::refit() {
  const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, qMax(0, width()));
  _elided = shown != _full;
  QLabel::setText(shown);
  setToolTip(_elided ? _full : QString());
}

HostCell::HostCell(DeviceListStyleWidget& table, DeviceColumnType column, std::shared_ptr<VNHost> host, int index,
                   bool curvedRight, QWidget* parent)
    : QWidget(parent), _table(table), _column(column), _host(std::move(host)), _index(index), _curvedRight(curvedRight) {
  setObjectName(u"hostCell"_s);
  setFixedHeight(kRow);
  setMouseTracking(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(column == DeviceColumnType::name ? 8 : 8, 6, 8, 6);
  row->setSpacing(0);
  const bool name = column == DeviceColumnType::name;
  if (name) {
    auto* glyph = new HostSystemGlyph(VNHostViewModelExtension::osIconData(*_host), 16, 20, glyphColor(), this);
    glyph->setObjectName(u"systemGlyph"_s);
    _glyph = glyph;
    row->addWidget(glyph);
    row->addSpacing(4);
  }
  _text = new CellText(DeviceItemUtils::getDeviceDetailItemText(column, _host), this);
  QPalette palette = _text->palette();
  palette.setColor(QPalette::WindowText, textColor());
  _text->setPalette(palette);
  row->addWidget(_text, 0);
  if (name) {
    const DeviceListStyleWidget::Options& options = _table.options();
    auto add = [row](QWidget* tag) {
      tag->setAttribute(Qt::WA_TransparentForMouseEvents, false);
      row->addWidget(tag, 0, Qt::AlignVCenter);
    };
    if (_host->isSelfClient()) add(new OwnerDeviceTagWidget(this));
    if (!_host->isSelfClient() && _host->isOnline()) {
      add(new DeviceControllingTagWidget(_host->remoteId(), options.homeNotifier, options.hostMgr, this));
    }
    if (_host->isMobGranted.value_or(false)) add(new GrantedDeviceTagWidget(this));
    add(new PexaPluginListIconsWidget(_host, options.hostMgr, this));
    if (VNHostViewModelExtension::isFileFlashHost(*_host)) {
      add(new FlashTransferIconWidget(_host, FlashTransferIconShowType::list, 4, this));
    }
  }
  row->addStretch(1);
}

HostCell::~HostCell() = default;

void HostCell::refreshText() { _text->setFullText(DeviceItemUtils::getDeviceDetailItemText(_column, _host)); }

QColor HostCell::background() const {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  if (_table.isHovered(*_host)) return colors.fill2;
  if (_table.isSelected(*_host) || _table.isSecondTap(*_host)) return colors.primaryLight;
  return Qt::transparent;
}

QColor HostCell::textColor() const {
  const PexaThemeExtension& colors = vn::kit::theme(&_table);
  return looksReachable(*_host) ? colors.text1 : colors.text2;
}

QColor HostCell::glyphColor() const { return looksReachable(*_host) ? kOnline : vn::kit::theme(&_table).text5; }

void HostCell::refreshFlags() { update(); }

void HostCell::enterEvent(QEnterEvent* event) {
  _table.cellHovered(_index);
  QWidget::enterEvent(event);
}

void HostCell::leaveEvent(QEvent* event) {
  _table.cellLeft();
  QWidget::leaveEvent(event);
}

void HostCell::mouseMoveEvent(QMouseEvent* event) {
  _table.cellHovered(_index);
  QWidget::mouseMoveEvent(event);
}

void HostCell::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::RightButton) _table.cellSecondaryTapped(_host, event->globalPosition().toPoint());
}

void HostCell::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _table.cellTapped(_host);
}

void HostCell::paintEvent(QPaintEvent*) {
  const QColor fill = background();
  if (fill.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  const double left = _column == DeviceColumnType::name ? kRadius : 0;
  const double right = _curvedRight ? kRadius : 0;
  QPainterPath path;
  path.moveTo(box.left() + left, box.top());
  path.lineTo(box.right() - right, box.top());
  if (right > 0) path.quadTo(box.topRight(), QPointF(box.right(), box.top() + right));
  path.lineTo(box.right(), box.bottom() - right);
  if (right > 0) path.quadTo(box.bottomRight(), QPointF(box.right() - right, box.bottom()));
  path.lineTo(box.left() + left, box.bottom());
  if (left > 0) path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - left));
  path.lineTo(box.left(), box.top() + left);
  if (left > 0) path.quadTo(box.topLeft(), QPointF(box.left() + left, box.top()));
  path.closeSubpath();
  painter.fillPath(path, fill);
}

ColumnView::ColumnView(DeviceListStyleWidget& table, DeviceColumnType column, QString title, bool alignEnd,
                       bool curvedRight, QWidget* parent)
    : QWidget(parent), _table(table), _column(column), _curvedRight(curvedRight) {
  setObjectName(u"column_"_s + DeviceColumnTypeExt::memberName(column));
  _title = new QLabel(std::move(title), this);
  _title->setObjectName(u"columnTitle"_s);
  _title->setFont(pixelFont(_title->font(), 12));
  QPalette palette = _title->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(&table).text3);
  _title->setPalette(palette);
  _title->setAlignment((alignEnd ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  _title->setContentsMargins(8, 0, alignEnd ? 8 + 16 : 8, 0);
  _rows = new QWidget(this);
  _rows->setObjectName(u"rows"_s);
}

ColumnView::~ColumnView() = default;

void ColumnView::clearCells() {
  qDeleteAll(_cells);
  _cells.clear();
}

QWidget* ColumnView::makeCell(int index) {
  const std::shared_ptr<VNHost>& host = _table.hosts().at(index);
  QWidget* cell = nullptr;
  if (_column == DeviceColumnType::operate) {
    OperationItemWidget::Options options;
    options.host = host;
    options.selected = _table.isSelected(*host);
    options.hovered = _table.isHovered(*host);
    options.menuOpen = _table.isSecondTap(*host);
    options.addToList = _table.options().addToList;
    DeviceListStyleWidget* table = &_table;
    options.handle = [table](std::shared_ptr<VNHost> h, DeviceHandleType type) {
      if (table->options().onTap) table->options().onTap(std::move(h), type);
    };
    options.contextMenu = [table](std::shared_ptr<VNHost> h, QPoint at) { table->cellSecondaryTapped(h, at); };
    auto* operation = new OperationItemWidget(std::move(options), _rows);
    operation->setMouseTracking(true);
    operation->setProperty("rowIndex", index);
    operation->installEventFilter(&_table);
    cell = operation;
  } else {
    cell = new HostCell(_table, _column, host, index, _curvedRight, _rows);
  }
  cell->show();
  return cell;
}

void ColumnView::syncRows() {
  const int count = static_cast<int>(_table.hosts().size());
  const int offset = _table.verticalOffset();
  const int first = qMax(0, offset / kRow);
  const int last = qMin(count - 1, (offset + _rows->height()) / kRow);
  for (auto it = _cells.begin(); it != _cells.end();) {
    if (it.key() < first || it.key() > last) {
      delete it.value();
      it = _cells.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = first; i <= last; ++i) {
    QWidget* cell = _cells.value(i);
    if (!cell) {
      cell = makeCell(i);
      _cells.insert(i, cell);
    }
    cell->setGeometry(0, i * kRow - offset, _rows->width(), kRow);
  }
}

void ColumnView::refreshFlags() {
  for (auto it = _cells.cbegin(); it != _cells.cend(); ++it) {
    if (auto* operation = qobject_cast<OperationItemWidget*>(it.value())) {
      const std::shared_ptr<VNHost>& host = operation->options().host;
      const bool selected = _table.isSelected(*host);
      const bool hovered = _table.isHovered(*host);
      const bool menu = _table.isSecondTap(*host);
      const OperationItemWidget::Options& now = operation->options();
      if (now.selected == selected && now.hovered == hovered && now.menuOpen == menu) continue;
      OperationItemWidget::Options next = now;
      next.selected = selected;
      next.hovered = hovered;
      next.menuOpen = menu;
      operation->setOptions(std::move(next));
    } else {
      if (auto* cell = qobject_cast<HostCell*>(it.value())) cell->refreshText();
      it.value()->update();
    }
  }
}

void ColumnView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _title->setGeometry(0, 0, width(), kRow);
  _rows->setGeometry(0, kRow, width(), qMax(0, height() - kRow));
  syncRows();
}

void ColumnView::wheelEvent(QWheelEvent* event) { _table.wheelRows(event); }

}  // namespace device_list_style
