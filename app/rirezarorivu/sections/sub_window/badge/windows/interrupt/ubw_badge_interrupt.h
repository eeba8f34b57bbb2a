#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "time_source.h"
#include "ubw_reset_frame.h"

class PexaButton;
class QLabel;
class UbwTitleBarBadgeWidget;

enum class InterruptEventType { interrupt, continueRemote, timeout };

// The start data of the interrupt window: the session of a risky partner-ID login.
class UbwBadgeInterruptModel final : public AppWindowBaseModel {
 public:
  UbwBadgeInterruptModel();

  QCborValue session = QCborValue(QCborValue::Null);
  qint64 clientIdx = 0;

  static UbwBadgeInterruptModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
  QString sessionText() const { return session.isString() ? session.toString() : QString(); }
};

// The interrupt window's state: its size by the pixel ratio, and Disconnect Now, which ends every
// connection of the session through the main window's status bar and the connection group.
class UBWBadgeInterruptVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;
  static constexpr double kHeight = 172;

  UBWBadgeInterruptVM(UbwBadgeInterruptModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeInterruptModel& windowModel() const { return _model; }
  qint64 windowId() const { return _windowId; }
  double pixelRatio() const { return _pixelRatio; }
  double windowWidth() const { return _windowWidth; }
  double windowHeight() const { return _windowHeight; }

  QCoro::Task<> updateWindowSize();
  void checkPixelRatio(double ratio);
  QCoro::Task<> onClick(InterruptEventType event);
  // Ends the session's connections; closes when at least one entry's messages went out.
  QCoro::Task<> postData();
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeInterruptModel _model;
  qint64 _windowId;
  double _pixelRatio = 1;
  double _windowHeight = 48;
  double _windowWidth = 400;
  bool _closing = false;
};

// The button row: Disconnect Now and Continue, counting 10 s down to the timeout.
class UbwInterruptBadgeBtnWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSeconds = 10;

  explicit UbwInterruptBadgeBtnWidget(std::function<void(InterruptEventType)> onClick, QWidget* parent = nullptr);
  ~UbwInterruptBadgeBtnWidget() override;

  int countdownSeconds() const { return _countdownSeconds; }
  bool counting() const { return _counting; }
  QString continueLabel() const;
  PexaButton* interruptButton() const { return _interrupt; }
  PexaButton* continueButton() const { return _continue; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void startCountdown();
  void tap(InterruptEventType event);
  void apply();

  std::function<void(InterruptEventType)> _onClick;
  int _countdownSeconds = kSeconds;
  bool _counting = false;
  std::unique_ptr<vn::toolkit::Timer> _countdownTimer;
  PexaButton* _interrupt = nullptr;
  PexaButton* _continue = nullptr;
};

// The root of the interrupt window.
class UbwBadgeInterruptWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeInterruptWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeInterruptWidget() override;

  UBWBadgeInterruptVM& viewModel() { return *_vm; }
  QString warningText() const;
  UbwInterruptBadgeBtnWidget* buttons() const { return _buttons; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void retranslate();

  std::unique_ptr<UBWBadgeInterruptVM> _vm;
  QString _listenerTarget;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _warning = nullptr;
  UbwInterruptBadgeBtnWidget* _buttons = nullptr;
};
