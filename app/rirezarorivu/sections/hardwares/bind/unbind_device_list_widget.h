#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "shutdown_guide_widget.h"

class HardwareDetailViewModel;
class ListItemButton;
class QVBoxLayout;
class VNHost;
class WakeupDeviceItem;
namespace vn::kit {
class KitAnimationController;
class KitText;
}  // namespace vn::kit

// The host bound to an outlet: the gentle power-off steps with the outlet's shutdown delay, the
// way to the power-on guide and the unbind button. The guide slides in over the page, or opens
// as a route of its own.
class UnBindDeviceListWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kGuideSlideMs = 300;
  static constexpr QRgb kOnlineGreen = 0xFF00B42A;

  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    qint64 index = 0;
    std::function<void()> onBack;
    // Opened right after a bind: the guide shows at once, and leaving it leaves this page too.
    bool guideFirst = false;
    // The guide opens as the route "shutdownGuide" (portrait layout) rather than in this page.
    bool guideAsRoute = false;
    // None: the main window's.
    HardwareDetailViewModel* detail = nullptr;
  };

  explicit UnBindDeviceListWidget(Options options, QWidget* parent = nullptr);
  ~UnBindDeviceListWidget() override;

  // The outlet's entry of the device's "remotes" names the host; a remote id no host of the
  // account has, or no entry, falls back to the first of the device's bound hosts.
  static std::shared_ptr<VNHost> boundHost(const WakeupDeviceItem& device, qint64 index);
  std::shared_ptr<VNHost> host() const;

  int delayHours() const { return _hours; }
  int delayMinutes() const { return _minutes; }
  bool guideShown() const { return _guideShown; }
  bool guideOpened() const { return _guideOpened; }
  ShutdownGuideWidget* guide() const { return _guide; }
  TimingOffRow* timingOffRow() const { return _timingOff; }
  QWidget* guideRow() const { return _guideRow; }
  ListItemButton* unbindButton() const { return _unbind; }
  QWidget* hostLine() const { return _hostLine; }
  vn::kit::KitAnimationController* stackController() const { return _stackController; }

  void _syncTimingOffFromHardware();
  QString _formatTimingOffDuration() const;
  void _pickTimingOffDuration();
  void _openShutdownGuide();
  void _unbindDevice();
  // What confirming the unbind does; `dialog` (none: no dialog) closes on success and stays on
  // failure.
  QCoro::Task<> confirmUnbind(QPointer<QWidget> dialog);
  void storeDelay(int hours, int minutes);
  // Reads the outlet's delay from the record again (after the guide, which changes it too).
  void refreshDelay();

 private:
  void closeInStackGuide();
  HardwareDetailViewModel* detail() const;

  Options _options;
  int _hours = 0;
  int _minutes = 0;
  bool _guideOpened = false;
  bool _guideShown = false;
  bool _unbinding = false;
  vn::kit::KitAnimationController* _stackController = nullptr;
  QVBoxLayout* _guideLayout = nullptr;
  QPointer<ShutdownGuideWidget> _guide;
  TimingOffRow* _timingOff = nullptr;
  QWidget* _guideRow = nullptr;
  QWidget* _hostLine = nullptr;
  ListItemButton* _unbind = nullptr;

  Q_DISABLE_COPY_MOVE(UnBindDeviceListWidget)
};
