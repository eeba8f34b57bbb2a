#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "plug_cnt_down_ops_mixin.h"

class PlugOutletCountdownPanel;
class QPainter;
class QStackedWidget;
class TimeListController;
class TimeListWidget;
class WakeupDeviceItem;

// The underline of this page's tabs: always 24 wide and centred on the label, even past a
// narrower label, flush with the bottom and square.
class PowerboardTimingUnderlinePainter final {
 public:
  PowerboardTimingUnderlinePainter(QColor color, double thickness) : _color(color), _thickness(thickness) {}
  // None for a box without size.
  QRectF underlineRect(const QRectF& tabBox) const;
  void paint(QPainter& painter, const QRectF& tabBox) const;

 private:
  QColor _color;
  double _thickness;
};

// The two tabs "Countdown" and "Timer" of the header, centred.
class PowerboardTimingTabBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLabelPadding = 20;

  PowerboardTimingTabBar(QStringList tabs, QWidget* parent = nullptr);

  int index() const { return _index; }
  void setIndex(int index);
  const QStringList& tabs() const { return _tabs; }
  QRectF labelBox(int index) const;
  QRectF underlineRect() const;
  QColor labelColor(int index) const;
  QSize sizeHint() const override;

 Q_SIGNALS:
  void indexChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QList<QRectF> labelBoxes() const;

  QStringList _tabs;
  int _index = 0;
};

// One outlet's countdown and timers under a shared header with back and, on the timer tab, the
// add button. The route "/hardwareTimeList" in the portrait layout, a stacked page in the landscape
// layout of the power-strip page.
class PowerboardTimingCountdownWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBackGlyph = 59006;
  static constexpr int kAddGlyph = 59081;

  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    qint64 outletIndex = 0;
    std::function<void()> onBack;
    bool isPortrait = false;
    PlugCntDownOpsMixin::Ops cntDownOps = PlugCntDownOpsMixin::defaultOps();
  };

  explicit PowerboardTimingCountdownWidget(Options options, QWidget* parent = nullptr);
  ~PowerboardTimingCountdownWidget() override;

  int selectedIndex() const { return _selectedIndex; }
  void selectTab(int index);
  bool editorOpen() const { return _editorOpen; }
  QWidget* header() const { return _header; }
  QWidget* addButton() const { return _add; }
  QWidget* backButton() const { return _back; }
  PowerboardTimingTabBar* tabBar() const { return _tabBar; }
  PlugOutletCountdownPanel* countdownPanel() const { return _countdown; }
  TimeListWidget* timeList() const { return _timeList; }
  const std::shared_ptr<TimeListController>& controller() const { return _controller; }

 private:
  void _handleTabChanged(int index);
  void syncHeader();
  QWidget* _buildIntegratedHeader(QWidget* parent);

  Options _options;
  int _selectedIndex = 0;
  bool _editorOpen = false;
  std::shared_ptr<TimeListController> _controller;
  QWidget* _header = nullptr;
  QWidget* _back = nullptr;
  QWidget* _add = nullptr;
  QWidget* _addSlot = nullptr;
  PowerboardTimingTabBar* _tabBar = nullptr;
  QStackedWidget* _views = nullptr;
  PlugOutletCountdownPanel* _countdown = nullptr;
  TimeListWidget* _timeList = nullptr;
};
