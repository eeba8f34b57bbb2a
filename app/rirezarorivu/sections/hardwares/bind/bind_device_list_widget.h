#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class HardwareDetailViewModel;
class QVBoxLayout;
class VNHost;
class WakeupDeviceItem;
namespace device_compact {
class DeviceListWidget;
}
namespace vn::toolkit {
class Timer;
}

// Four grey rows with a shimmer running over them while the host list loads.
class BindDeviceListSkeleton final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 4;
  static constexpr int kRowHeight = 56;
  static constexpr int kRowGap = 8;
  static constexpr qint64 kShimmerMs = 1200;

  explicit BindDeviceListSkeleton(QWidget* parent = nullptr);
  ~BindDeviceListSkeleton() override;

  // The rows' rectangles in the skeleton's coordinates.
  QList<QRectF> rowRects() const;
  // Base and highlight colours of the theme in effect.
  QColor baseColor() const;
  QColor highlightColor() const;
  // Where the shimmer stands: 0 to 1, running again from 0 every 1200 ms on the toolkit clock.
  double shimmerValue() const;
  // Holds the shimmer at `value` (a photograph's fixed frame).
  void setShimmerValue(double value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<vn::toolkit::Timer> _ticker;
  qint64 _startMs = 0;
  std::optional<double> _held;
  Q_DISABLE_COPY_MOVE(BindDeviceListSkeleton)
};

// The hosts that can be bound to an outlet and the bind after a confirmation.
class BindDeviceListWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    qint64 index = 0;
    std::function<void()> onBack;
    // Called after a successful bind; none: the page pops its route with true.
    std::function<void()> onBound;
    // None: the main window's.
    HardwareDetailViewModel* detail = nullptr;
  };

  explicit BindDeviceListWidget(Options options, QWidget* parent = nullptr);
  ~BindDeviceListWidget() override;

  // Windows and Linux hosts with a remote id that are not partner-ID entries, in the host list's
  // display order.
  static QList<std::shared_ptr<VNHost>> canBindHostList(const QList<std::shared_ptr<VNHost>>& hosts);

  bool loading() const { return _loading; }
  BindDeviceListSkeleton* skeleton() const { return _skeleton; }
  device_compact::DeviceListWidget* list() const { return _list; }
  const QList<std::shared_ptr<VNHost>>& shownHosts() const { return _shown; }

  QCoro::Task<> _ensureRemotesLoaded();
  void showBindDeviceConfirmDialog(const std::shared_ptr<VNHost>& host);
  // What confirming does; `dialog` (none: no dialog) closes on success and stays on failure.
  QCoro::Task<> confirmBind(std::shared_ptr<VNHost> host, QPointer<QWidget> dialog);

 private:
  void rebuild();
  HardwareDetailViewModel* detail() const;

  Options _options;
  bool _loading = false;
  bool _binding = false;
  QVBoxLayout* _body = nullptr;
  BindDeviceListSkeleton* _skeleton = nullptr;
  device_compact::DeviceListWidget* _list = nullptr;
  QList<std::shared_ptr<VNHost>> _shown;

  Q_DISABLE_COPY_MOVE(BindDeviceListWidget)
};
