#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class VNHost;

// Shown instead of the picture when a KVM box receives no video signal: the likely reasons, with
// links that wake the computer by a mouse event or power it on by its MAC address.
class KvmWakeUpWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    std::shared_ptr<VNHost> host;
    std::function<void()> onWakeUpByMouse;
    // Called before the power-on request is sent.
    std::function<void()> onWakeUpByMac;
  };

  // The server request that wakes a host through its KVM (tests replace it; empty: the host
  // manager's own request).
  static std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>)>& wakeUpRequest();

  explicit KvmWakeUpWidget(Options options, QWidget* parent = nullptr);
  ~KvmWakeUpWidget() override;

  // The links' actions ("Wake Up Now", "Power On Now", "Learn more").
  void handleWakeUpNowByMouse();
  QCoro::Task<> handleWakeUpByMacAddress();
  void openWolHelp();

 private:
  Options _options;

  Q_DISABLE_COPY_MOVE(KvmWakeUpWidget)
};
