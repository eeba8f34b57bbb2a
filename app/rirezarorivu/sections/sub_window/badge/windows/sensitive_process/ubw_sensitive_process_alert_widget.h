#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "time_source.h"

class PexaButton;
class QLabel;

// The sensitive-process alert: which sensitive processes run on this PC, and either the choice to
// keep the remote control (continue, counting down 10 s) or end it at once, or the notice that it
// has already been ended.
class UbwSensitiveProcessAlertWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCountdownSeconds = 10;

  UbwSensitiveProcessAlertWidget(const QCborMap& argument, qint64 windowId, QWidget* parent = nullptr);
  ~UbwSensitiveProcessAlertWidget() override;

  const QString& sensitiveProcess() const { return _sensitiveProcess; }
  bool interruptDirectly() const { return _interruptDirectly; }
  int processLineCount() const { return _processLineCount; }
  double processTextHeight() const { return _processTextHeight; }
  int countdownSeconds() const { return _countdownSeconds; }
  bool isAutoClosing() const { return _isAutoClosing; }
  // The window's height as last asked of the window host.
  int windowHeight() const { return _windowHeight; }
  QString displayText() const;
  QString warningText() const;
  PexaButton* continueButton() const { return _continue; }
  PexaButton* interruptButton() const { return _interrupt; }

  // The width of the display text on one line at 14 points, the line spacing of that font and the
  // height of the warning line wrapped to the content's width (tests give their own: 20 and 22
  // are the sizes of the design's font).
  std::function<double(const QString& text)> textWidth;
  std::function<double()> lineSpacing;
  std::function<double(const QString& text)> warningHeight;

  static QString _normalizeDelimiter(const QString& text);
  void _handleProcessUpdate(const QCborMap& map);
  QCoro::Task<> _sendActionAndClose(QString action);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void _calculateProcessTextLineCount();
  QCoro::Task<> _adjustWindowHeight();
  void _startCountdown();
  void _stopCountdown();
  void _resetCountdown();
  void _tick();
  QCoro::Task<> _closeCurrentWindow();
  void rebuild();

  qint64 _windowId;
  QString _listenerTarget;
  QString _sensitiveProcess;
  bool _interruptDirectly = false;
  int _processLineCount = 1;
  double _processTextHeight = 22;
  double _warningHeight = 22;
  int _countdownSeconds = kCountdownSeconds;
  std::unique_ptr<vn::toolkit::Timer> _countdownTimer;
  bool _isAutoClosing = false;
  bool _closing = false;
  int _windowHeight = 0;
  QLabel* _title = nullptr;
  QLabel* _display = nullptr;
  QLabel* _warning = nullptr;
  PexaButton* _continue = nullptr;
  PexaButton* _interrupt = nullptr;
};
