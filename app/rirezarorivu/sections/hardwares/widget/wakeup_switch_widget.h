#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class VNHost;
class WakeupDeviceItem;

namespace vn::toolkit {
class Timer;
}

// The rings that ripple out from the power button while a switch request runs. Draws nothing
// while it is given no phase (the ripple is stopped) or the phase is 0. Never takes the pointer.
class RippleEffectWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    double largestRadius = 0;
    double smallestRadius = 0;
    double startRadius = 0;
    qint64 periodMs = 1;
    QColor color = QColor(0xFF3773F5);
    double ringWidth = 2;
    // The second ring trails the first by this much.
    qint64 phaseOffsetMs = 272;
  };
  struct Ring {
    double radius = 0;
    double opacity = 0;
  };

  explicit RippleEffectWidget(Options options, QWidget* parent = nullptr);

  void setOptions(Options options);
  const Options& options() const { return _options; }
  // The hole kept free around the button (the rings are clipped outside it).
  void setHoleRadius(double radius);
  // The controller's value from 0 to 1; none while it is not ticking.
  void setPhase(std::optional<double> value);
  std::optional<double> phase() const { return _phase; }

  // The rings drawn at `value` (those too faint to see left out), first ring first.
  static QList<Ring> ringsAt(const Options& options, double value);
  // The remainder of a / b brought into [0, b).
  static double _waveMod(double a, double b);
  // The box with a centred circle of `radius` cut out (even-odd).
  static QPainterPath holeClip(const QRectF& box, double radius);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options _options;
  std::optional<double> _phase;
  double _holeRadius = 0;
  QPainterPath _clip;
};

// The circular power button of a socket or an outlet. A tap asks for confirmation (warning about
// a bound host, and offering to shut that host down first instead of cutting its power), then
// switches the outlet through the back end; the ripple runs for at least two seconds meanwhile.
// A running countdown is drawn as an orange ring around the button. It keeps no outlet state:
// the page passes `isOn` and sets it again after `onChanged`.
class WakeupSwitchWidget final : public QWidget {
  Q_OBJECT

 public:
  // What the switch reaches outside itself; the defaults are the device operation and the host
  // list of the main window.
  struct Services {
    std::function<QCoro::Task<void>(QString sn, qint64 index, qint64 status)> setPlugStatus;
    // Takes the user to the bound host so that it can be shut down remotely first.
    std::function<void(QWidget* context, std::shared_ptr<VNHost> host, bool isPortrait)> openBoundHost;
  };
  static Services defaultServices();
  // Builds the host's feature panel for the page "/pluginsWidget" (installed by the program).
  using PluginsPanelBuilder = std::function<QWidget*(QWidget* parent, std::shared_ptr<VNHost> host, bool fullPage)>;
  static PluginsPanelBuilder& pluginsPanelBuilder();

  struct Options {
    std::shared_ptr<VNHost> bindedHost;
    std::optional<double> countdownProgress;
    std::shared_ptr<WakeupDeviceItem> hardware;
    bool isOn = false;
    bool isPortrait = false;
    std::function<void(bool isOn)> onChanged;
    double width = 64;
    double height = 64;
    double iconSize = 32;
    qint64 plugIndex = 0;
    bool enabled = true;
  };

  static constexpr int kPowerGlyph = 59059;
  static constexpr qint64 kMinimumRippleMs = 2000;

  explicit WakeupSwitchWidget(Options options, QWidget* parent = nullptr, Services services = defaultServices());
  ~WakeupSwitchWidget() override;

  // The page's rebuild: new values in place (the ripple and a running request are kept).
  void setOptions(Options options);
  const Options& options() const { return _options; }

  // The ripple's sweep for a button of side `s` at device pixel ratio `dpr`.
  static qint64 _sweepMsForDpr(double s, double dpr);
  // The dialog's device title: the name, with " S<n>" for an outlet of a multi-outlet device.
  static QString deviceTitle(const WakeupDeviceItem* device, qint64 plugIndex);
  // The progress ring on a square of side `d`.
  static void paintCircularProgress(QPainter& painter, const QRectF& square, double progress, const QColor& track);

  bool busy() const { return _busy; }
  bool rippleRunning() const { return _rippleTimer != nullptr; }
  qint64 sweepMs() const { return _sweepMs; }
  RippleEffectWidget* ripple() const { return _ripple; }
  QRect buttonRect() const;
  bool isHovered() const { return _hovered; }
  // The button's fill now (hover and state).
  QColor buttonColor() const;

  // The tap procedure (a tap on the button runs it).
  void _switchStatus();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  double side() const;
  void applyGeometry();
  void updateSweep(double dpr);
  void startRipple();
  void stopRipple();
  QCoro::Task<> forcedPowerCut(QWidget* dialog, bool wasOn);
  void powerOffAndCutPower(QWidget* dialog);

  Options _options;
  Services _services;
  bool _busy = false;
  // Set while the dialog is being closed for a switch: its will-pop must not clear `_busy`.
  bool _closingForAction = false;
  bool _hovered = false;
  qint64 _sweepMs = 0;
  qint64 _rippleStartMs = 0;
  std::unique_ptr<vn::toolkit::Timer> _rippleTimer;
  RippleEffectWidget* _ripple = nullptr;

  Q_DISABLE_COPY_MOVE(WakeupSwitchWidget)
};
