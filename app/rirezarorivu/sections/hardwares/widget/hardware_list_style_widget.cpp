#include "hardware_list_style_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hardware_column_type.h"
#include "hardware_list_icons.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

namespace {

constexpr int kTableRowHeight = 22 + 12;
constexpr int kTableRightInset = 8;

QFont tableFont(const QWidget* widget, int pixels) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  return font;
}

int cellLeftInset() { return 8; }
int cellRightInset(HardwareColumnType column) { return column == HardwareColumnType::hostCount ? 16 : 8; }

class TableListener final : public IHardwareMgrListener {
 public:
  explicit TableListener(HardwareListStyleWidget* owner) : _owner(owner) {}
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>&) override {
    if (_owner) _owner->hardwareMgrHardwareDetailDidChanged();
  }

 private:
  QPointer<HardwareListStyleWidget> _owner;
};

class HeaderRow final : public QWidget {
 public:
  HeaderRow(const QMap<HardwareColumnType, int>* widths, QWidget* parent) : QWidget(parent), _widths(widths) {
    setFixedHeight(32);
    // The row paints its column names itself: assistive tools learn them from here.
    QStringList names;
    for (const HardwareColumnType column : HardwareColumnTypes::all())
      names << HardwareColumnTypes::getColumnName(column, getLocalizations(this));
    setAccessibleName(names.join(QStringLiteral(", ")));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(tableFont(this, 12));
    painter.setPen(PexaThemeFunction::theme(this).text2);
    int x = 0;
    for (const HardwareColumnType column : HardwareColumnTypes::all()) {
      const int width = _widths->value(column);
      const QRect cell(x + cellLeftInset(), 0, width - cellLeftInset() - cellRightInset(column), height());
      const Qt::Alignment align = (HardwareColumnTypes::alignEnd(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
      painter.drawText(cell, align, HardwareColumnTypes::getColumnName(column, getLocalizations(this)));
      x += width;
    }
  }

 private:
  const QMap<HardwareColumnType, int>* _widths;
};

// One device's row, painted from the record.
class HardwareListRow final : public QWidget {
 public:
  HardwareListRow(std::shared_ptr<WakeupDeviceItem> device, bool selected, const QMap<HardwareColumnType, int>* widths,
                  HardwareListStyleWidget::Select onSelect, QWidget* parent)
      : QWidget(parent), _device(std::move(device)), _selected(selected), _widths(widths), _onSelect(std::move(onSelect)) {
    setFixedHeight(kTableRowHeight);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("hardwareRow"));
    refresh();
  }
  // The row is painted: its name is given to assistive tools (and the window's text probes) here.
  void refresh() {
    setAccessibleName(cellText(HardwareColumnType::name));
    update();
  }
  void setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    update();
  }
  const std::shared_ptr<WakeupDeviceItem>& device() const { return _device; }
  QString cellText(HardwareColumnType column) const {
    return _device ? WakeupDeviceItemExtension::getHardwareDetailItemString(*_device, column) : QString();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    if (_selected || _hovered) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), 6, 6);
      painter.fillPath(path, _selected ? colors.primaryLight : colors.fill2);
    }
    if (!_device) return;
    const QFont font = tableFont(this, 14);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    int x = 0;
    for (const HardwareColumnType column : HardwareColumnTypes::all()) {
      QRect cell = _cellRect(column, x);
      if (column == HardwareColumnType::name) {
        hardware_list_icons::paintListIcon(painter, QRectF(cell.left(), cell.top(), 22, 22), _device, this);
        cell.setLeft(cell.left() + 24);
      }
      painter.setPen(_device->isEnable ? colors.text1 : colors.text2);
      const Qt::Alignment align = (HardwareColumnTypes::alignEnd(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
      painter.drawText(cell, align, metrics.elidedText(cellText(column), Qt::ElideRight, cell.width()));
      x += _widths->value(column);
    }
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
      _hovered = event->type() == QEvent::HoverEnter;
      update();
    } else if (event->type() == QEvent::ToolTip) {
      // The whole text of a cut name or remark.
      auto* help = static_cast<QHelpEvent*>(event);
      int x = 0;
      for (const HardwareColumnType column : HardwareColumnTypes::all()) {
        QRect cell = _cellRect(column, x);
        if (column == HardwareColumnType::name) cell.setLeft(cell.left() + 24);
        const QString text = cellText(column);
        if (column != HardwareColumnType::hostCount && cell.contains(help->pos()) &&
            QFontMetrics(tableFont(this, 14)).horizontalAdvance(text) > cell.width()) {
          QToolTip::showText(help->globalPos(), text, this);
          return true;
        }
        x += _widths->value(column);
      }
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    return QWidget::event(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !_onSelect) return;
    const auto select = _onSelect;
    const auto device = _device;
    select(device);
  }

 private:
  QRect _cellRect(HardwareColumnType column, int x) const {
    const int width = _widths->value(column);
    return QRect(x + cellLeftInset(), 6, std::max(0, width - cellLeftInset() - cellRightInset(column)), 22);
  }

  std::shared_ptr<WakeupDeviceItem> _device;
  bool _selected = false;
  bool _hovered = false;
  const QMap<HardwareColumnType, int>* _widths;
  HardwareListStyleWidget::Select _onSelect;
};

qint64 tableIdOf(const std::shared_ptr<WakeupDeviceItem>& item) { return item ? item->deviceId : -1; }

}  // namespace

HardwareListStyleWidget::HardwareListStyleWidget(DeviceList devices, Select onSelect,
                                                 std::shared_ptr<WakeupDeviceItem> selected, QWidget* parent)
    : QWidget(parent),
      _devices(std::move(devices)),
      _onSelect(std::move(onSelect)),
      _selected(std::move(selected)),
      _listener(std::make_shared<TableListener>(this)) {
  _columnWidthMap = HardwareColumnTypes::calculateHardwareListWidth(0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, kTableRightInset, 0);
  layout->setSpacing(0);
  _header = new HeaderRow(&_columnWidthMap, this);
  layout->addWidget(_header);
  _body = new QScrollArea(this);
  _body->setFrameShape(QFrame::NoFrame);
  _body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _body->setWidgetResizable(true);
  _body->viewport()->setAutoFillBackground(false);
  _bodyContent = new QWidget;
  _bodyLayout = new QVBoxLayout(_bodyContent);
  _bodyLayout->setContentsMargins(0, 0, 0, 0);
  _bodyLayout->setSpacing(0);
  _bodyLayout->addStretch(1);
  _body->setWidget(_bodyContent);
  layout->addWidget(_body, 1);
  _rebuild();
  _applyWidths();
  VNHardwareMgr::share().addWeakListener(_listener);
}

HardwareListStyleWidget::~HardwareListStyleWidget() { VNHardwareMgr::share().removeListener(_listener); }

void HardwareListStyleWidget::setDevices(DeviceList devices, std::shared_ptr<WakeupDeviceItem> selected) {
  _selected = std::move(selected);
  if (devices == _devices) {
    for (QWidget* row : _rows) {
      auto* typed = static_cast<HardwareListRow*>(row);
      typed->setSelected(_selected && tableIdOf(typed->device()) == tableIdOf(_selected));
    }
    return;
  }
  _devices = std::move(devices);
  _rebuild();
}

void HardwareListStyleWidget::_rebuild() {
  for (QWidget* row : _rows) {
    row->hide();
    row->deleteLater();
  }
  _rows.clear();
  for (const auto& device : _devices) {
    auto* row = new HardwareListRow(device, _selected && tableIdOf(device) == tableIdOf(_selected), &_columnWidthMap, _onSelect,
                                    _bodyContent);
    _bodyLayout->insertWidget(_bodyLayout->count() - 1, row);
    _rows.append(row);
  }
}

void HardwareListStyleWidget::setAvailableWidth(int width) {
  _columnWidthMap = HardwareColumnTypes::calculateHardwareListWidth(width - kTableRightInset);
  _applyWidths();
}

void HardwareListStyleWidget::_applyWidths() {
  int total = 0;
  for (const int width : _columnWidthMap) total += width;
  setMinimumWidth(total + kTableRightInset);
  _header->update();
  for (QWidget* row : _rows) row->update();
}

void HardwareListStyleWidget::hardwareMgrHardwareDetailDidChanged() {
  for (QWidget* row : _rows) static_cast<HardwareListRow*>(row)->refresh();
}
