#pragma once

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "multiple_tab_menu_controller.h"
#include "plugin_type.h"
#include "time_source.h"

// One tab of a session window's strip: network icon, title, performance label and close button.
// Only the selected tab shows the close button, the label and an active network icon.
class AppSubWindowTabWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    int index = 0;
    int selectedIndex = 0;
    PluginType pluginType = PluginType::desktop;
    std::optional<PerformanceModeLabel> performanceMode;
    std::optional<int> networkState;
    std::function<void()> onClose;
    std::function<void()> onTap;
    std::function<void(double x)> onDisplayMenu;
    std::function<void(double x)> onSignalMenu;
  };

  explicit AppSubWindowTabWidget(Options options, QWidget* parent = nullptr);
  ~AppSubWindowTabWidget() override;

  void update(Options options);
  bool isSelected() const { return _options.index == _options.selectedIndex; }
  bool showsSignal() const { return _showsSignal; }
  // Title width limit: 130 with the performance label, else 182.
  int titleLimit() const;
  QRect closeRect() const;
  QRect labelRect() const;
  QRect signalRect() const;
  QRect titleRect() const;
  // The tab's left edge in window coordinates.
  double contentLeft() const;
  bool signalPending() const { return _signalDelayTimer && _signalDelayTimer->isActive(); }

  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void layoutTitle();
  void onSignalEnter();
  QFont titleFont() const;

  Options _options;
  bool _showsSignal = false;
  bool _isHovered = false;
  bool _isOverSignal = false;
  bool _isDragReported = false;
  std::optional<QPointF> _pointerDownPosition;
  std::unique_ptr<vn::toolkit::Timer> _signalDelayTimer;

  Q_DISABLE_COPY_MOVE(AppSubWindowTabWidget)
};
