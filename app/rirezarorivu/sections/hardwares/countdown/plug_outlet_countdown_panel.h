#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <memory>
#include <optional>

#include "countdown_progress_helper.h"
#include "plug_cnt_down_ops_mixin.h"
#include "plug_records.h"
#include "plug_status.h"

class CountDownWidget;
class HardwareDetailViewModel;
class PexaButton;
class QStackedLayout;
class WakeupDeviceItem;

// Where the panel's countdown record lives.
enum class PlugOutletCountdownBindMode {
  // The panel keeps it (a power strip's outlet tab).
  standalone,
  // The detail view model's countdown of the selected device, shared with the socket page.
  socketDetailVm,
};

// The progress ring: a grey track and, from twelve o'clock clockwise, the blue arc of the progress.
class PlugOutletCountdownRingPainter final {
 public:
  PlugOutletCountdownRingPainter(double progress, QColor trackColor, double startAngle = -M_PI / 2)
      : _progress(progress), _trackColor(trackColor), _startAngle(startAngle) {}
  void paint(QPainter& painter, const QSizeF& size) const;
  bool shouldRepaint(const PlugOutletCountdownRingPainter& old) const {
    return old._progress != _progress || old._startAngle != _startAngle || old._trackColor != _trackColor;
  }

 private:
  double _progress;
  QColor _trackColor;
  double _startAngle;
};

// The 200 x 200 ring with the time left and its caption over it.
class PlugOutletCountdownRunningView final : public QWidget {
  Q_OBJECT

 public:
  explicit PlugOutletCountdownRunningView(QWidget* parent = nullptr);
  void set(double progress, const QString& timeText, const QString& caption, QColor trackColor, QColor textColor);
  const QString& timeText() const { return _time; }
  const QString& caption() const { return _caption; }
  double progress() const { return _progress; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  double _progress = 0;
  QString _time;
  QString _caption;
  QColor _track;
  QColor _text;
};

// The countdown tab of one outlet: the hour-and-minute picker and a start button while no countdown
// runs; the ring with the time left and a cancel button while one does.
class PlugOutletCountdownPanel final : public QWidget, public PlugCntDownOpsMixin {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    qint64 outletIndex = 0;
    PlugOutletCountdownBindMode bindMode = PlugOutletCountdownBindMode::standalone;
    // socketDetailVm: the view model (none: the engine's).
    HardwareDetailViewModel* detail = nullptr;
    PlugCntDownOpsMixin::Ops ops = PlugCntDownOpsMixin::defaultOps();
  };

  explicit PlugOutletCountdownPanel(Options options, QWidget* parent = nullptr);
  ~PlugOutletCountdownPanel() override;

  // A rebuild for another device or outlet starts the picker at 00:00 again; nothing is reloaded.
  void setTarget(std::shared_ptr<WakeupDeviceItem> device, qint64 outletIndex);

  bool loaded() const { return _loaded; }
  bool busy() const { return _busy; }
  bool running() const;
  std::pair<int, int> picked() const { return {_pickedHours, _pickedMinutes}; }
  PexaButton* button() const { return _button; }
  CountDownWidget* picker() const { return _picker; }
  PlugOutletCountdownRunningView* runningView() const { return _running; }
  QWidget* loadingCover() const { return _cover; }

  static QString _formatRemainDisplay(qint64 seconds);
  QCoro::Task<> _loadCountDownAndStatus();
  QCoro::Task<> _startCountDown();
  QCoro::Task<> _cancelCountDown();
  void setPicked(int hours, int minutes);

 protected:
  std::shared_ptr<WakeupDeviceItem> cntDownHardware() const override { return _options.device; }
  qint64 cntDownOutletIndex() const override { return _options.outletIndex; }
  std::optional<PlugCntDown> currentCntDown() const override { return _effectiveCntDown(); }
  void applyCntDownChange(const std::optional<PlugCntDown>& record) override;
  QWidget* cntDownContext() override { return this; }
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::optional<PlugCntDown> _effectiveCntDown() const;
  qint64 _liveRemainSeconds() const;
  void redraw();
  QString sn() const;

  Options _options;
  QPointer<HardwareDetailViewModel> _detail;
  std::optional<PlugCntDown> _own;
  std::optional<PlugSocketStatus> _outletStatus;
  int _pickedHours = 0;
  int _pickedMinutes = 0;
  bool _busy = false;
  bool _loaded = false;
  std::unique_ptr<SingleCountdownTicker> _cntDownTicker;
  QWidget* _upper = nullptr;
  QStackedLayout* _upperStack = nullptr;
  CountDownWidget* _picker = nullptr;
  PlugOutletCountdownRunningView* _running = nullptr;
  PexaButton* _button = nullptr;
  QWidget* _cover = nullptr;
  bool _shownRunning = false;
};
