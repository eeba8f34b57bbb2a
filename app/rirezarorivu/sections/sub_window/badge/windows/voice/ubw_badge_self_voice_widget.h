#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "time_source.h"
#include "ubw_badge_voice_models.h"
#include "ubw_reset_frame.h"

class QLabel;
class UbwBottomBtnBadgeWidget;
class UbwTitleBarBadgeWidget;
enum class UbzBottomBtnClickType;

// What the session's own request windows (voice, and permission) share: a 400 × 170 window at
// the bottom right of the primary monitor, in the bottom-right stack, closed by its id.
class UbwSelfRequestFrame {
 public:
  static constexpr double kWidth = 400;
  static constexpr double kHeight = 170;
  static constexpr int kCountdownSeconds = 60;

  static QCoro::Task<> updateWindowSize(QString keyCode, qint64 windowId);
  static QCoro::Task<> closeMyselfWindow(QString keyCode, qint64 windowId);
};

// The 60-second countdown of an own window in `wating`: one tick a second; the tick with fewer
// than 2 seconds left stops it and runs `onEnd`, the others take one second off.
class UbwSelfCountdown final {
 public:
  UbwSelfCountdown(std::function<void()> onTick, std::function<void()> onEnd);
  void start();
  void stop();
  int secondsLeft() const { return _seconds; }
  bool running() const { return _running; }

 private:
  void tick();

  std::function<void()> _onTick;
  std::function<void()> _onEnd;
  int _seconds = UbwSelfRequestFrame::kCountdownSeconds;
  bool _running = false;
  std::unique_ptr<vn::toolkit::Timer> _timer;
};

// The own voice window of a session: it answers the session window of the host.
class UBWBadgeSelfChatVoiceVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr qint64 kCancelCloseDelayMs = 1000;

  UBWBadgeSelfChatVoiceVM(UbwBadgeSelfChatVoideWindowModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeSelfChatVoideWindowModel& model() const { return _model; }
  qint64 windowId() const { return _windowId; }

  // Tells the session window the code ("kAppDesktopVoiceSelfStartChange"), then closes.
  QCoro::Task<> optionVoice(int code);
  // Tells it false, closes a second later.
  QCoro::Task<> optionAction();
  QCoro::Task<> openMicrophoneDlg();
  QCoro::Task<> updateWindowSize();
  void checkPixelRatio(double ratio);
  // Only the first call acts.
  QCoro::Task<> closeMyselfWindow();

 private:
  QCoro::Task<> tellSession(QCborValue value);

  UbwBadgeSelfChatVoideWindowModel _model;
  qint64 _windowId;
  double _pixelRatio = 1;
  bool _closing = false;
};

class UbwBadgeSelfKChatVoicenWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeSelfKChatVoicenWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeSelfKChatVoicenWidget() override;

  UBWBadgeSelfChatVoiceVM& viewModel() { return *_vm; }
  QString reminderText() const;
  int secondsLeft() const { return _countdown.secondsLeft(); }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void onButton(UbzBottomBtnClickType type);
  void retranslate();

  std::unique_ptr<UBWBadgeSelfChatVoiceVM> _vm;
  QString _listenerTarget;
  UbwSelfCountdown _countdown;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _reminder = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
};
