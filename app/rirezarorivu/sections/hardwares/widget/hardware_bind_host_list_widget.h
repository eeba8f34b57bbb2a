#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class HardwareDetailWidget;
class IHardwareMgrListener;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;
class WakeupDeviceItem;

// The detail of a box-family device: its name and remark, the hosts bound to it (glyph green
// while online or known by partner ID), and "more", which slides the information panel in from
// the right (side panel) or opens it as the route "/hardwareDetail" (page layout).
class HardwareBindHostListWidget final : public QWidget {
  Q_OBJECT

 public:
  HardwareBindHostListWidget(std::shared_ptr<WakeupDeviceItem> hardware, std::function<void(QWidget*)> onBack,
                             bool isPage, QWidget* parent = nullptr);
  ~HardwareBindHostListWidget() override;

  void rebuild();
  void showDetailPanel();
  void hideDetailPanel();
  // 0 hidden, 1 shown.
  double slideValue() const { return _slide; }
  HardwareDetailWidget* detailPanel() const { return _panel; }
  QStringList shownHostNames() const { return _hostNames; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _placePanel();

  std::shared_ptr<WakeupDeviceItem> _hardware;
  std::function<void(QWidget*)> _onBack;
  bool _isPage = false;
  QLabel* _name = nullptr;
  QLabel* _description = nullptr;
  QVBoxLayout* _hosts = nullptr;
  QStringList _hostNames;
  HardwareDetailWidget* _panel = nullptr;
  QVariantAnimation* _animation = nullptr;
  double _slide = 0;
  std::shared_ptr<IHardwareMgrListener> _listener;

  Q_DISABLE_COPY_MOVE(HardwareBindHostListWidget)
};
