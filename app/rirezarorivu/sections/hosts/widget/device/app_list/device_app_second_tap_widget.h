#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include "vn_host_quick_app.h"

class VNHost;

// Wraps an app's view with its right-click menu: "Open", "Pin to Top" or "Unpin", and "Add
// desktop shortcut", shown at the pointer by the app-wide second-tap menu.
class DeviceAppSecondTapWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMenuWidth = 140;
  static constexpr int kMenuHeight = 150;

  // Takes `child` over.
  DeviceAppSecondTapWidget(QWidget* child, VNHostQuickApp app, std::shared_ptr<VNHost> host,
                           QWidget* parent = nullptr);
  ~DeviceAppSecondTapWidget() override;

  QWidget* child() const { return _child; }
  const VNHostQuickApp& app() const { return _app; }
  // Shows the menu as a secondary press at `position` (in this widget) would.
  void showMenu(const QPoint& position);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* _child = nullptr;
  VNHostQuickApp _app;
  std::shared_ptr<VNHost> _host;

  Q_DISABLE_COPY_MOVE(DeviceAppSecondTapWidget)
};
