#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "time_source.h"
#include "ubw_reset_frame.h"

class PexaButton;
class QLabel;
class UbwTitleBarBadgeWidget;

// The start data of the Windows-user request window.
class UbwBadgeWillConnectByWinUserModel final : public AppWindowBaseModel {
 public:
  UbwBadgeWillConnectByWinUserModel();

  qint64 index = 0;
  qint64 clientIdx = 0;
  QString userName;

  static UbwBadgeWillConnectByWinUserModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
};

// The Windows-user request window's state and its answer, "send_win_user_control_response" with
// "confirm" 0, "cancel" 1, "close" 2 or "timeout" 3.
class UBWBadgeWillConnectByWinUserVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 380;
  static constexpr double kHeight = 220;

  UBWBadgeWillConnectByWinUserVM(UbwBadgeWillConnectByWinUserModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeWillConnectByWinUserModel& windowModel() const { return _model; }
  qint64 windowId() const { return _windowId; }
  double pixelRatio() const { return _pixelRatio; }
  double windowWidth() const { return _windowWidth; }
  double windowHeight() const { return _windowHeight; }

  // -1 for an unknown event name.
  static int codeOf(const QString& eventName);
  // True when the window closes: the service took the answer, or it was the timeout.
  QCoro::Task<bool> postData(QString eventName);
  QCoro::Task<> updateWindowSize();
  // On a new pixel ratio: printed, and the window sized again.
  void checkPixelRatio(double ratio);
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeWillConnectByWinUserModel _model;
  qint64 _windowId;
  double _pixelRatio = 1;
  double _windowHeight = 250;
  double _windowWidth = 400;
  bool _closing = false;
};

// The root of the Windows-user request window: which Windows user waits, Exit Now counting 50 s
// down, and Cancel. Both buttons act only for the local mouse.
class UbwBadgeWillConnectByWinUserWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCountdownSeconds = 50;

  UbwBadgeWillConnectByWinUserWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeWillConnectByWinUserWidget() override;

  UBWBadgeWillConnectByWinUserVM& viewModel() { return *_vm; }
  int countdownSeconds() const { return _countdownSeconds; }
  bool counting() const { return _counting; }
  QString mainText() const;
  QString confirmLabel() const;
  PexaButton* confirmButton() const { return _confirm; }
  PexaButton* cancelButton() const { return _cancel; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void startCountdown();
  void stopCountdown();
  void tap(bool confirm);
  void answer(QString eventName);
  void retranslate();

  std::unique_ptr<UBWBadgeWillConnectByWinUserVM> _vm;
  QString _listenerTarget;
  int _countdownSeconds = kCountdownSeconds;
  bool _counting = false;
  std::unique_ptr<vn::toolkit::Timer> _countdownTimer;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _text = nullptr;
  PexaButton* _confirm = nullptr;
  PexaButton* _cancel = nullptr;
};
