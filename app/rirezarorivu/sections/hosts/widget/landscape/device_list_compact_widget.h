#pragma once

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;
class VNHost;

namespace vn::toolkit {
class Timer;
}

// The compact host list: one card-like row per host, for the group device view and the page that
// binds a host to a hardware device. Kept apart from the table frame of the same name.
namespace device_compact {

struct DeviceListHandlers {
  std::function<void(std::shared_ptr<VNHost>)> onTap;
  // The press position in global coordinates.
  std::function<void(std::shared_ptr<VNHost>, QPoint)> onLongPress;
  std::function<void(std::shared_ptr<VNHost>, QPoint)> onSecondaryTap;
  std::function<void(std::shared_ptr<VNHost>)> onDetail;
};

// One row: the system glyph in a circle, the name (the partner ID of a partner-ID host) with the
// owner and granted tags, the description under it, and the more button when asked.
class DeviceItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinHeight = 56;
  static constexpr int kLongPressMs = 500;

  DeviceItemWidget(std::shared_ptr<VNHost> host, DeviceListHandlers handlers, bool showMoreButton, bool hoverRows,
                   QWidget* parent = nullptr);
  ~DeviceItemWidget() override;

  const std::shared_ptr<VNHost>& host() const { return _host; }
  // Green for an online or partner-ID host (this PC counts like any other host), else grey at
  // half opacity.
  static QColor glyphColor(const VNHost& host);
  QWidget* moreButton() const { return _more; }
  bool isHovered() const { return _hovered; }

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<VNHost> _host;
  DeviceListHandlers _handlers;
  bool _hoverRows = false;
  bool _hovered = false;
  bool _longPressed = false;
  QWidget* _more = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _longPress;

  Q_DISABLE_COPY_MOVE(DeviceItemWidget)
};

// The vertical list, 8 px in from the sides; rows are made a screenful at a time as the list
// scrolls.
class DeviceListWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBatch = 20;

  struct Options {
    QList<std::shared_ptr<VNHost>> hosts;
    DeviceListHandlers handlers;
    bool showMoreButton = false;
    bool hoverRows = true;
  };

  explicit DeviceListWidget(Options options, QWidget* parent = nullptr);
  ~DeviceListWidget() override;

  QList<DeviceItemWidget*> rows() const { return _rows; }
  QScrollArea* scrollArea() const { return _scroll; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMore();

  Options _options;
  QScrollArea* _scroll = nullptr;
  QVBoxLayout* _column = nullptr;
  QList<DeviceItemWidget*> _rows;

  Q_DISABLE_COPY_MOVE(DeviceListWidget)
};

}  // namespace device_compact
