#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <memory>

class VNHost;

namespace vn::toolkit {
class Timer;
}

// The header button of a host that offers remote shutdown and remote restart: a 32-px power
// button with the tooltip "Shutdown/Restart" after 500 ms of hovering, and a menu of the two.
class DeviceWakeupIconWidget final : public QWidget {
  Q_OBJECT

 public:
  // Where the menu opens from the button.
  enum class MenuPosition { rightBelow, leftBelow };
  static constexpr qint64 kTooltipDelayMs = 500;

  DeviceWakeupIconWidget(std::shared_ptr<VNHost> host, MenuPosition position = MenuPosition::rightBelow,
                         QWidget* parent = nullptr);
  ~DeviceWakeupIconWidget() override;

  // The menu while it is open.
  QMenu* menu() const { return _menu; }
  bool isHovered() const { return _hovered; }
  // The tooltip text once the delay has passed under the mouse, else empty.
  const QString& shownTooltip() const { return _shownTooltip; }
  void openMenu();

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void choose(const QString& feature);

  std::shared_ptr<VNHost> _host;
  MenuPosition _position;
  bool _hovered = false;
  QString _shownTooltip;
  std::unique_ptr<vn::toolkit::Timer> _tooltipTimer;
  QPointer<QMenu> _menu;

  Q_DISABLE_COPY_MOVE(DeviceWakeupIconWidget)
};
