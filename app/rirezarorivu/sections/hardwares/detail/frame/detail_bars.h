#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "k_color.h"

class HardwareFirmwareUpgradeViewModel;
class HardwareDetailViewModel;
class PexaNotice;
class QPainter;
class WakeupDeviceItem;
struct PlugElectricInfo;

// Which tab of a detail page's landscape layout is shown; the page switches its views on
// indexChanged.
class DetailTabController final : public QObject {
  Q_OBJECT

 public:
  explicit DetailTabController(int length, QObject* parent = nullptr);

  int length() const { return _length; }
  int index() const { return _index; }
  // Clamped to the tabs there are.
  void setIndex(int index);

 Q_SIGNALS:
  void indexChanged(int index);

 private:
  int _length = 0;
  int _index = 0;
};

// The underline under the selected tab: fixed width, centred, lifted above the tab's bottom.
class FixedWidthUnderlinePainter final {
 public:
  FixedWidthUnderlinePainter(QColor color, double thickness, double width = 24, double lift = 1)
      : _color(color), _thickness(thickness), _width(width), _lift(lift) {}

  // Where the underline lies for the selected tab's box (a box without size gets none visible).
  QRectF underlineRect(const QRectF& tabBox) const;
  void paint(QPainter& painter, const QRectF& tabBox) const;

 private:
  QColor _color;
  double _thickness;
  double _width;
  double _lift;
};

enum class DetailUnderlineTabBarLayout { inset, fullWidth };

// The tab bar of the landscape detail layouts with a divider line under it. `inset` starts the
// tabs at the left and pads bar and divider by 16; `fullWidth` shares the width among the tabs
// and pads the divider only.
class DetailUnderlineTabBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBarHeight = 47;
  static constexpr int kInsetTabGap = 24;

  DetailUnderlineTabBar(DetailUnderlineTabBarLayout layout, DetailTabController* controller, QStringList tabs,
                        QWidget* parent = nullptr);

  DetailUnderlineTabBarLayout barLayout() const { return _layout; }
  DetailTabController* controller() const { return _controller; }
  const QStringList& tabs() const { return _tabs; }
  // The label's box of each tab (the indicator is sized to the label).
  QRectF labelBox(int index) const;
  QRectF underlineRect() const;
  QColor labelColor(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QList<QRectF> labelBoxes() const;
  // The full-width form's columns, left to right, filling the bar.
  QList<QRectF> fullWidthColumns() const;
  void placeTabNames();

  DetailUnderlineTabBarLayout _layout;
  QPointer<DetailTabController> _controller;
  QStringList _tabs;
  // One unpainted box per label, named by it, for assistive tools (the bar paints its labels).
  QList<QWidget*> _tabNames;
};

// The notice that the device's indicator light is off: a corner badge against the page's right
// edge (floating) or a warning bar with a "去查看" action.
class LedSwitchCloseNotcieWidget final : public QWidget {
  Q_OBJECT

 public:
  // The look's warning orange, dark enough for its "去查看" to read on the warning bar's tint.
  static constexpr QRgb kWarningOrange = KColor::kOrange;

  LedSwitchCloseNotcieWidget(std::function<void()> onTap, bool floating, QWidget* parent = nullptr);

  bool isFloating() const { return _floating; }
  QWidget* body() const { return _body; }

 private:
  bool _floating;
  QWidget* _body = nullptr;
};

// The settings button of a detail page's bar, with a red dot while an actionable firmware upgrade
// is known for the device. Follows the firmware-upgrade view model of its detail host.
class HardwareDetailNavSettingBtn final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSettingGlyph = 59034;
  static constexpr QRgb kDotColor = 0xFFDD3A5F;

  HardwareDetailNavSettingBtn(std::shared_ptr<WakeupDeviceItem> device, std::function<void()> onTap,
                              QWidget* parent = nullptr);

  bool showsDot() const { return _dot; }
  QWidget* button() const { return _button; }
  static bool dotFor(const std::shared_ptr<WakeupDeviceItem>& device);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void attach();
  void reevaluate();

  std::shared_ptr<WakeupDeviceItem> _device;
  QWidget* _button = nullptr;
  QPointer<HardwareFirmwareUpgradeViewModel> _model;
  bool _dot = false;
};

// The power strip's warning that its temperature and humidity sensor is not connected. A tap
// opens the help article; the close is remembered for the serial number.
class PowerboardTempHumWarningBanner final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString sn;
    bool visible = false;
    std::function<bool(const std::optional<PlugElectricInfo>&)> isConnected;
    QString prefKey;
    std::function<void()> onClosed;
    // The readings it follows; none: the engine's.
    HardwareDetailViewModel* detail = nullptr;
    // Where a tap goes; none: the browser.
    std::function<void(const QUrl&)> openHelp;
  };

  static QUrl helpUrl();

  explicit PowerboardTempHumWarningBanner(Options options, QWidget* parent = nullptr);

  bool showsWarning() const { return _notice != nullptr && !isHidden(); }
  PexaNotice* notice() const { return _notice; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void closeTapped();

  Options _options;
  QPointer<HardwareDetailViewModel> _detail;
  PexaNotice* _notice = nullptr;
};
