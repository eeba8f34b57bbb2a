#include "device_list_style_widget.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cmath>

#include "app_localizations.h"
#include "device_list_services.h"
#include "device_list_style_widget_p.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "operation_item_widget.h"
#include "pexa_theme_extension.h"
#include "time_source.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using device_list_style::ColumnView;

DeviceListStyleWidget::DeviceListStyleWidget(HostManagerVm& vm, Options options, QWidget* parent)
    : QWidget(parent), _vm(vm) {
  setObjectName(u"DeviceListStyleWidget"_s);
  setAttribute(Qt::WA_Hover);
  _hArea = new QScrollArea(this);
  _hArea->setObjectName(u"scrollingColumns"_s);
  _hArea->setFrameShape(QFrame::NoFrame);
  _hArea->setWidgetResizable(false);
  _hArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _hArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _hArea->viewport()->setAutoFillBackground(false);
  _canvas = new QWidget();
  _canvas->setObjectName(u"columnsCanvas"_s);
  _hArea->setWidget(_canvas);
  // The scroll area paints its content's background; the table's own shows through instead.
  _canvas->setAutoFillBackground(false);
  // The sideways bar lies over the rows and shows only while the pointer is inside.
  _hBar = new QScrollBar(Qt::Horizontal, this);
  _hBar->setObjectName(u"horizontalBar"_s);
  QScrollBar* inner = _hArea->horizontalScrollBar();
  connect(inner, &QScrollBar::rangeChanged, _hBar, &QScrollBar::setRange);
  connect(inner, &QScrollBar::valueChanged, _hBar, &QScrollBar::setValue);
  connect(_hBar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
  _hBar->hide();

  _strip = new QWidget(this);
  _strip->setObjectName(u"scrollBarStrip"_s);
  _vBar = new QScrollBar(Qt::Vertical, _strip);
  _vBar->setObjectName(u"verticalBar"_s);
  _vBar->setSingleStep(kRowHeight);
  _vBar->setVisible(false);
  connect(_vBar, &QScrollBar::valueChanged, this, [this] { syncRows(); });
  _scroll = new QVariantAnimation(this);
  _scroll->setDuration(kScrollMs);
  _scroll->setEasingCurve(QEasingCurve::InOutCubic);
  connect(_scroll, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { _vBar->setValue(value.toInt()); });

  _keys = HardwareKeyboard::instance().addHandler([this](const KeyReleaseEvent& event) { handleKeyRelease(event); });
  setOptions(std::move(options));
}

DeviceListStyleWidget::~DeviceListStyleWidget() = default;

void DeviceListStyleWidget::setOptions(Options options) {
  _options = std::move(options);
  const HostList hosts = _vm.currentPageRemotes();
  const bool hostsChanged = hosts != _hosts;
  _hosts = hosts;
  if (_builtColumns != _options.columns || _builtFastcode != _options.isFastcode) {
    rebuildColumns();
  } else if (hostsChanged) {
    for (ColumnView* view : std::as_const(_scrolling)) view->clearCells();
    if (_operate) _operate->clearCells();
  }
  if (_hoveredIndex >= _hosts.size()) _hoveredIndex = static_cast<int>(_hosts.size()) - 1;
  // The cells are made anew and get no pointer events from a resting pointer: the highlight stays
  // on the row position and takes the host now there.
  if (hostsChanged && !_hoveredId.isEmpty()) {
    _hoveredId = _hoveredIndex >= 0 ? _hosts.at(_hoveredIndex)->remoteId() : QString();
  }
  relayout();
  if (_vm.currentPage() != _lastPage) {
    _lastPage = _vm.currentPage();
    _scroll->stop();
    _vBar->setValue(0);
  }
  reveal();
  syncRows();
  refreshFlags();
}

bool DeviceListStyleWidget::hasOperateColumn() const { return _options.columns.contains(DeviceColumnType::operate); }

ColumnView* DeviceListStyleWidget::columnView(DeviceColumnType column) const {
  if (column == DeviceColumnType::operate) return _operate;
  for (ColumnView* view : _scrolling) {
    if (view->column() == column) return view;
  }
  return nullptr;
}

int DeviceListStyleWidget::verticalOffset() const { return _vBar->value(); }

int DeviceListStyleWidget::scrollTarget() const {
  return _scroll->state() == QAbstractAnimation::Running ? _scroll->endValue().toInt() : _vBar->value();
}

int DeviceListStyleWidget::maxOffset() const { return _vBar->maximum(); }

int DeviceListStyleWidget::rowsHeight() const { return qMax(0, height() - _options.bottomInset - kRowHeight); }

void DeviceListStyleWidget::rebuildColumns() {
  qDeleteAll(_scrolling);
  _scrolling.clear();
  delete _operate;
  _operate = nullptr;
  _builtColumns = _options.columns;
  _builtFastcode = _options.isFastcode;
  const AppLocalizations& texts = getLocalizations(this);
  QList<DeviceColumnType> scrolling = _options.columns;
  scrolling.removeAll(DeviceColumnType::operate);
  const bool operate = hasOperateColumn();
  for (qsizetype i = 0; i < scrolling.size(); ++i) {
    const DeviceColumnType column = scrolling.at(i);
    // The partner-ID entry's first column holds partner IDs and is titled so.
    const DeviceColumnType titled =
        column == DeviceColumnType::name && _options.isFastcode ? DeviceColumnType::fastcode : column;
    const bool curved = !operate && i == scrolling.size() - 1;
    auto* view = new ColumnView(*this, column, DeviceColumnTypeExt::columnName(titled, texts), false, curved, _canvas);
    view->show();
    _scrolling.append(view);
  }
  if (operate) {
    _operate = new ColumnView(*this, DeviceColumnType::operate,
                              DeviceColumnTypeExt::columnName(DeviceColumnType::operate, texts), true, false, this);
    _operate->show();
  }
  _strip->raise();
  _hBar->raise();
}

void DeviceListStyleWidget::relayout() {
  const int w = width();
  const int h = height();
  QList<DeviceColumnType> scrolling = _options.columns;
  scrolling.removeAll(DeviceColumnType::operate);
  const bool operate = hasOperateColumn();
  _columnWidthMap = DeviceColumnTypeUtils::calculateDeviceListWidth(scrolling, w - kStripWidth, operate);
  _visibleCount = h / kRowHeight;

  const int operateWidth = operate ? static_cast<int>(DeviceColumnTypeExt::baseWidth(DeviceColumnType::operate)) : 0;
  const int areaWidth = qMax(0, w - kStripWidth - operateWidth);
  const int columnsHeight = qMax(0, h - _options.bottomInset);
  _hArea->setGeometry(0, 0, areaWidth, columnsHeight);
  int x = 0;
  for (ColumnView* view : std::as_const(_scrolling)) {
    const double width = _columnWidthMap.value(view->column(), DeviceColumnTypeExt::baseWidth(view->column()));
    const int cw = static_cast<int>(std::floor(width));
    view->setGeometry(x, 0, cw, columnsHeight);
    x += cw;
  }
  _canvas->resize(x, columnsHeight);
  if (_operate) _operate->setGeometry(areaWidth, 0, operateWidth, columnsHeight);
  _hBar->setGeometry(0, columnsHeight - 8, areaWidth, 8);
  _strip->setGeometry(w - kStripWidth, 0, kStripWidth, columnsHeight);
  _vBar->setGeometry(0, kRowHeight, kStripWidth, qMax(0, columnsHeight - kRowHeight));
  const int content = static_cast<int>(_hosts.size()) * kRowHeight;
  _vBar->setRange(0, qMax(0, content - rowsHeight()));
  _vBar->setPageStep(qMax(1, rowsHeight()));
}

void DeviceListStyleWidget::reveal() {
  const int row = _vm.scrollToIndex;
  if (row < 0) return;
  // The row becomes the last one in view; a row already in the first screenful needs no move.
  const int offset = (row + 1) * kRowHeight - rowsHeight();
  if (offset > 0) {
    _scroll->stop();
    _vBar->setValue(qMin(offset, _vBar->maximum()));
  }
  _vm.scrollToIndex = -1;
}

void DeviceListStyleWidget::syncRows() {
  for (ColumnView* view : std::as_const(_scrolling)) view->syncRows();
  if (_operate) _operate->syncRows();
}

void DeviceListStyleWidget::refreshFlags() {
  for (ColumnView* view : std::as_const(_scrolling)) view->refreshFlags();
  if (_operate) _operate->refreshFlags();
}

void DeviceListStyleWidget::scrollRowsTo(int offset) {
  if (offset < 0 || offset > _vBar->maximum()) return;
  _scroll->stop();
  _scroll->setStartValue(_vBar->value());
  _scroll->setEndValue(offset);
  _scroll->start();
}

void DeviceListStyleWidget::handleKeyRelease(const KeyReleaseEvent& event) {
  if (_hosts.isEmpty() || DeviceListServices::instance().isSearchOpen() || !isVisible()) return;
  const int last = static_cast<int>(_hosts.size()) - 1;
  if (event.logicalKey == logical_key::kArrowDown) {
    ++_hoveredIndex;
    if (_hoveredIndex > last) {
      _hoveredIndex = 0;
      scrollRowsTo(0);
      _firstVisibleIndex = 0;
    }
    if (_hoveredIndex >= _visibleCount) {
      ++_firstVisibleIndex;
      ++_visibleCount;
      scrollRowsTo(qMin(scrollTarget() + kRowHeight, _vBar->maximum()));
    }
  } else if (event.logicalKey == logical_key::kArrowUp) {
    // With no highlighted row the highlight starts at the last one, as from the first.
    --_hoveredIndex;
    if (_hoveredIndex < 0) {
      _hoveredIndex = last;
      _firstVisibleIndex = last - _visibleCount;
      scrollRowsTo(_vBar->maximum());
    }
    if (_firstVisibleIndex >= _hoveredIndex) scrollRowsTo(qMax(0, scrollTarget() - kRowHeight));
  } else {
    return;
  }
  _hoveredId = _hosts.at(_hoveredIndex)->remoteId();
  refreshFlags();
}

bool DeviceListStyleWidget::isSelected(const VNHost& host) const {
  const std::shared_ptr<VNHost>& selected = _vm.selectedHost();
  return selected && selected->remoteId() == host.remoteId();
}

bool DeviceListStyleWidget::isHovered(const VNHost& host) const {
  return !_hoveredId.isEmpty() && _hoveredId == host.remoteId();
}

bool DeviceListStyleWidget::isSecondTap(const VNHost& host) const {
  return _options.secondTapHost && _options.secondTapHost->remoteId() == host.remoteId();
}

void DeviceListStyleWidget::afterFrame(std::function<void()> work) {
  QTimer::singleShot(0, this, [this, work = std::move(work)] {
    if (isVisible()) work();
  });
}

void DeviceListStyleWidget::cellHovered(int index) {
  if (index < 0 || index >= _hosts.size()) return;
  const QString id = _hosts.at(index)->remoteId();
  if (id == _hoveredId) return;
  afterFrame([this, id] {
    for (qsizetype i = 0; i < _hosts.size(); ++i) {
      if (_hosts.at(i)->remoteId() != id) continue;
      _hoveredId = id;
      _hoveredIndex = static_cast<int>(i);
      refreshFlags();
      return;
    }
  });
}

void DeviceListStyleWidget::cellLeft() {
  afterFrame([this] {
    // Rows that change under a resting pointer keep the highlight on the row position.
    if (_hoveredIndex >= 0 && _hoveredIndex < _hosts.size() && _hoveredId != _hosts.at(_hoveredIndex)->remoteId()) {
      _hoveredId = _hosts.at(_hoveredIndex)->remoteId();
      refreshFlags();
    }
  });
}

void DeviceListStyleWidget::cellTapped(const std::shared_ptr<VNHost>& host) {
  const qint64 now = vn::toolkit::monotonicMs();
  const bool second = _lastTapTime && now - *_lastTapTime <= kDoubleTapMs && _lastTapId == host->remoteId();
  _lastTapTime = now;
  _lastTapId = host->remoteId();
  if (second) {
    if (_options.onDoubleTap) _options.onDoubleTap(host);
  } else if (_options.onTap) {
    _options.onTap(host, DeviceHandleType::detail);
  }
}

void DeviceListStyleWidget::cellSecondaryTapped(const std::shared_ptr<VNHost>& host, QPoint globalPos) {
  if (_options.onSecondaryTap) _options.onSecondaryTap(host, globalPos);
}

void DeviceListStyleWidget::wheelRows(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  if (delta.y() != 0 && !event->modifiers().testFlag(Qt::ShiftModifier)) {
    _scroll->stop();
    _vBar->setValue(_vBar->value() - delta.y() * kRowHeight / 120);
  } else {
    const int sideways = delta.x() != 0 ? delta.x() : delta.y();
    _hBar->setValue(_hBar->value() - sideways * kRowHeight / 120);
  }
  event->accept();
}

bool DeviceListStyleWidget::eventFilter(QObject* watched, QEvent* event) {
  // The operation cells are the row's too: they hover it and scroll it.
  if (auto* cell = qobject_cast<OperationItemWidget*>(watched)) {
    const int index = cell->property("rowIndex").toInt();
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
      cellHovered(index);
    } else if (event->type() == QEvent::Leave) {
      cellLeft();
    } else if (event->type() == QEvent::Wheel) {
      wheelRows(static_cast<QWheelEvent*>(event));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DeviceListStyleWidget::setPointerInside(bool inside) {
  _pointerInside = inside;
  _hBar->setVisible(inside && _hBar->maximum() > 0);
  _vBar->setVisible(inside && _vBar->maximum() > 0);
  if (!inside) {
    _hoveredId.clear();
    refreshFlags();
  }
}

void DeviceListStyleWidget::enterEvent(QEnterEvent* event) {
  afterFrame([this] { setPointerInside(true); });
  QWidget::enterEvent(event);
}

void DeviceListStyleWidget::leaveEvent(QEvent* event) {
  afterFrame([this] { setPointerInside(false); });
  QWidget::leaveEvent(event);
}

void DeviceListStyleWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
  reveal();
  syncRows();
}

void DeviceListStyleWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}
