#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "time_source.h"
#include "ubw_badge_voice_models.h"
#include "ubw_reset_frame.h"

class AutoResizeWindowController;
class AutoResizeWindowWidget;
class QLabel;
class UbwBottomBtnBadgeWidget;
class UbwTitleBarBadgeWidget;
enum class UbzBottomBtnClickType;

// One step of a voice call with a controller, on the controlled PC: the answers go to the local
// service by the connection index, whatever it makes of them; the window then closes.
class UBWBadgeVoiceVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;
  static constexpr double kDefaultHeight = 170;

  UBWBadgeVoiceVM(UbwBadgeVoiceWindowModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeVoiceWindowModel& model() const { return _model; }
  UbwVoiceWindowType windowType() const { return _windowType; }
  qint64 windowId() const { return _windowId; }
  QString peerName() const { return _peerName; }
  double windowHeight() const { return _height; }
  double pixelRatio() const { return _pixelRatio; }

  // Stores the code for the connection and sends it to the controller, then closes.
  QCoro::Task<> optionVoice(int code);
  QCoro::Task<> cancelVoice();
  // Asks the controller again: shows the waiting alert of the connection when one is open, else
  // opens one after sending the request.
  QCoro::Task<> retryVoice();
  // The measured height of the content (170 when none is known).
  QCoro::Task<> updateWindowSize(std::optional<double> height);
  // A rebuild at another pixel ratio places the window again.
  void checkPixelRatio(double ratio);
  // Only the first call acts.
  QCoro::Task<> closeMyselfWindow();

 private:
  QCoro::Task<> _startVoiceAction(qint64 index);
  void _cppStartVoice(qint64 index);
  void _getPeerName();

  UbwBadgeVoiceWindowModel _model;
  qint64 _windowId;
  UbwVoiceWindowType _windowType;
  double _pixelRatio = 1;
  double _height = kDefaultHeight;
  double _width = kWidth;
  QString _peerName;
  bool _closing = false;
};

// The voice alert of the controlled PC: title bar, the step's text and its buttons (local mouse
// only), one answer per window.
class UbwBadgeVoiceAlertCommonWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kRejectLifetimeMs = 3000;
  static constexpr qint64 kRetryCloseDelayMs = 600;

  UbwBadgeVoiceAlertCommonWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeVoiceAlertCommonWidget() override;

  UBWBadgeVoiceVM& viewModel() { return *_vm; }
  QString reminderText() const;
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }
  std::optional<double> measuredHeight() const;

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildButtons();
  void onButton(UbzBottomBtnClickType type);
  void onTitleClose();
  // False when an answer was already given since the window type was set.
  bool takeClick();
  void retranslate();

  std::unique_ptr<UBWBadgeVoiceVM> _vm;
  std::unique_ptr<AutoResizeWindowController> _resize;
  std::unique_ptr<vn::toolkit::Timer> _lifetime;
  std::unique_ptr<vn::toolkit::Timer> _retryClose;
  QString _listenerTarget;
  bool _clicked = false;
  QWidget* _content = nullptr;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _reminder = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
  AutoResizeWindowWidget* _frame = nullptr;
};
