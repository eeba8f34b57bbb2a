#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class DeviceAppListWidget;
class VNHost;

// The quick-app strip of the single-host view: eight cells a row (seven apps and "more"), 16 of
// space inside left and right, 24 above, every cell open to placeholders. While `blocked` (the
// host serves as extended screen) the strip is dimmed, takes no pointer input and shows the
// "forbidden" cursor; otherwise the hand. "More" tracks and hands the host to the owner.
class SingleDeviceApplistWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<VNHost> host;
    bool blocked = false;
    std::function<void(std::shared_ptr<VNHost>)> onMore;
    // The view's width; the tip bubble is 20 narrower.
    int width = 0;
  };

  explicit SingleDeviceApplistWidget(Options options, QWidget* parent = nullptr);
  ~SingleDeviceApplistWidget() override;

  // Rebuilds the strip; another host object is loaded again.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  DeviceAppListWidget* appList() const { return _list; }
  // The cover that takes the pointer while blocked; none otherwise.
  QWidget* blocker() const { return _blocker; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void apply();

  Options _options;
  DeviceAppListWidget* _list = nullptr;
  QWidget* _blocker = nullptr;

  Q_DISABLE_COPY_MOVE(SingleDeviceApplistWidget)
};
