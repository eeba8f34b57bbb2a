#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "icon/pexa_icon_data.h"

namespace vn::toolkit {
class Timer;
}

// One button of a remote phone's bottom action bar: the icon in a 40-high box that lights up
// under the mouse, with its tooltip 500 ms after the mouse came, 24 below the button.
class BottomBarButton final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;
  static constexpr int kTooltipDelayMs = 500;
  static constexpr int kTooltipGap = 24;

  BottomBarButton(PexaIconData icon, QString tooltip, std::function<void()> onTap, QWidget* parent = nullptr);
  ~BottomBarButton() override;

  bool isHovered() const { return _isHovered; }
  // The tooltip while it shows; none otherwise.
  QWidget* tooltipWidget() const;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void showTooltip();
  void hideTooltip();

  PexaIconData _icon;
  QString _tooltip;
  std::function<void()> _onTap;
  bool _isHovered = false;
  std::unique_ptr<vn::toolkit::Timer> _tooltipTimer;
  QWidget* _tooltipBox = nullptr;

  Q_DISABLE_COPY_MOVE(BottomBarButton)
};
