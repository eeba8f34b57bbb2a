#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "wakeup_device_item_extension.h"

class IHardwareMgrListener;
class QScrollArea;
class QVBoxLayout;
class WakeupDeviceItem;

// The devices of the current page as a table: a header row and one row per device with the
// name (and its online glyph), the remark ("-" when empty) and the bound-host count. Columns take
// their widths from the available width on every layout; narrower than their base widths, the
// table keeps them and the caller's horizontal scroll bar scrolls it. A record changed in place
// repaints its row.
class HardwareListStyleWidget final : public QWidget {
  Q_OBJECT

 public:
  using Select = std::function<void(const std::shared_ptr<WakeupDeviceItem>&)>;
  using DeviceList = QList<std::shared_ptr<WakeupDeviceItem>>;

  HardwareListStyleWidget(DeviceList devices, Select onSelect, std::shared_ptr<WakeupDeviceItem> selected,
                          QWidget* parent = nullptr);
  ~HardwareListStyleWidget() override;

  void setDevices(DeviceList devices, std::shared_ptr<WakeupDeviceItem> selected);
  // Lays the columns out for `width` (the visible width of the caller's scroll area).
  void setAvailableWidth(int width);
  const QMap<HardwareColumnType, int>& columnWidthMap() const { return _columnWidthMap; }
  QList<QWidget*> rows() const { return _rows; }
  void hardwareMgrHardwareDetailDidChanged();

 private:
  void _rebuild();
  void _applyWidths();

  DeviceList _devices;
  Select _onSelect;
  std::shared_ptr<WakeupDeviceItem> _selected;
  QMap<HardwareColumnType, int> _columnWidthMap;
  QWidget* _header = nullptr;
  QScrollArea* _body = nullptr;
  QWidget* _bodyContent = nullptr;
  QVBoxLayout* _bodyLayout = nullptr;
  QList<QWidget*> _rows;
  std::shared_ptr<IHardwareMgrListener> _listener;

  Q_DISABLE_COPY_MOVE(HardwareListStyleWidget)
};
