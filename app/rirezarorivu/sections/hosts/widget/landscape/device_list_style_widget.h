#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "device_column_type.h"
#include "device_handle_type.h"
#include "hardware_keyboard.h"
#include "host_manager_vm.h"

class QScrollArea;
class QScrollBar;
class QVariantAnimation;
class VNHost;
class VNHostMgr;

namespace device_list_style {
class ColumnView;
}

// The host table of the desktop device list: one row per host of the current page, one column
// per chosen column with the operation column pinned at the right, all at one vertical offset
// that the 8-px strip at the right edge scrolls. A click asks for the host's detail, a second
// click on the same row within 350 ms opens it, a right click opens its menu; the arrow keys move
// a highlight through the rows.
class DeviceListStyleWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 36;
  static constexpr qint64 kDoubleTapMs = 350;
  static constexpr int kScrollMs = 200;
  static constexpr int kStripWidth = 8;

  struct Options {
    std::function<void(std::shared_ptr<VNHost>, DeviceHandleType)> onTap;
    std::shared_ptr<VNHost> secondTapHost;
    // The pointer position in global coordinates.
    std::function<void(std::shared_ptr<VNHost>, QPoint)> onSecondaryTap;
    std::function<void(std::shared_ptr<VNHost>)> onDoubleTap;
    QList<DeviceColumnType> columns;
    bool isFastcode = false;
    int bottomInset = 0;
    // The operation cell's "Add to List" (context, enable, go to list).
    std::function<void(QWidget*, bool, bool)> addToList;
    // What the name column's tags listen to; none: the controlled tag stays as first drawn and
    // the plug-in icons read the engine's host cache.
    QObject* homeNotifier = nullptr;
    VNHostMgr* hostMgr = nullptr;
  };

  DeviceListStyleWidget(HostManagerVm& vm, Options options, QWidget* parent = nullptr);
  ~DeviceListStyleWidget() override;

  // The frame was rebuilt: takes the inputs, the columns and the current page's hosts again.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  HostManagerVm& vm() const { return _vm; }
  const HostList& hosts() const { return _hosts; }

  int hoveredIndex() const { return _hoveredIndex; }
  const QString& hoveredId() const { return _hoveredId; }
  int firstVisibleIndex() const { return _firstVisibleIndex; }
  int visibleCount() const { return _visibleCount; }
  bool pointerInside() const { return _pointerInside; }
  bool hasOperateColumn() const;
  const QMap<DeviceColumnType, double>& columnWidthMap() const { return _columnWidthMap; }
  device_list_style::ColumnView* columnView(DeviceColumnType column) const;
  QScrollArea* horizontalArea() const { return _hArea; }
  QScrollBar* verticalBar() const { return _vBar; }
  int verticalOffset() const;
  // Where the rows are going: the end of a running scroll, else the offset.
  int scrollTarget() const;
  int maxOffset() const;
  int rowsHeight() const;

  // Animates the rows to `offset`; nothing for a negative offset or one beyond the end.
  void scrollRowsTo(int offset);
  void handleKeyRelease(const KeyReleaseEvent& event);

  // From the cells.
  bool isSelected(const VNHost& host) const;
  bool isHovered(const VNHost& host) const;
  bool isSecondTap(const VNHost& host) const;
  void cellHovered(int index);
  void cellLeft();
  void cellTapped(const std::shared_ptr<VNHost>& host);
  void cellSecondaryTapped(const std::shared_ptr<VNHost>& host, QPoint globalPos);
  void wheelRows(QWheelEvent* event);

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildColumns();
  void relayout();
  void reveal();
  void syncRows();
  void refreshFlags();
  void afterFrame(std::function<void()> work);
  void setPointerInside(bool inside);

  HostManagerVm& _vm;
  Options _options;
  HostList _hosts;
  QList<DeviceColumnType> _builtColumns;
  bool _builtFastcode = false;
  QMap<DeviceColumnType, double> _columnWidthMap;
  int _visibleCount = 0;
  int _firstVisibleIndex = 0;
  bool _pointerInside = false;
  QString _hoveredId;
  int _hoveredIndex = -1;
  int _lastPage = -1;
  std::optional<qint64> _lastTapTime;
  QString _lastTapId;

  QScrollArea* _hArea = nullptr;
  QWidget* _canvas = nullptr;
  QScrollBar* _hBar = nullptr;
  QList<device_list_style::ColumnView*> _scrolling;
  device_list_style::ColumnView* _operate = nullptr;
  QWidget* _strip = nullptr;
  QScrollBar* _vBar = nullptr;
  QVariantAnimation* _scroll = nullptr;
  HardwareKeyboard::Registration _keys;

  Q_DISABLE_COPY_MOVE(DeviceListStyleWidget)
};
