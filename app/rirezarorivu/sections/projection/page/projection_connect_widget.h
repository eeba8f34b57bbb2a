#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class PexaButton;
class PexaInput;
class ProjectionFlag;
class ProjectionViewModel;
class QLabel;
class TextEditingController;

// The sender half, "Project this PC to other devices": the receiver's six-digit cast code, the
// "Project" / "End projection" button and the casting line. Starting goes through the safety
// reminder and, with two or more displays, the screen picker.
class ProjectionConnectWidget final : public QWidget {
  Q_OBJECT

 public:
  ProjectionConnectWidget(TextEditingController* controller, ProjectionFlag* castCodeValid,
                          ProjectionViewModel* viewModel, QWidget* parent = nullptr);

  PexaInput* input() const { return _input; }
  PexaButton* button() const { return _button; }
  QLabel* statusLine() const { return _statusLine; }
  void refresh();

  static bool _isValidCastCode(const QString& text);

  QCoro::Task<> _safetyThenStartCast();
  QCoro::Task<bool> _ensureSafetyReminderAcknowledged();
  QCoro::Task<> _proceedStartCast();
  void _onScreenPickerContinue(QWidget* parentContext, QWidget* dialogContext, int screenIndex);
  void _handleConnect();
  QCoro::Task<> _closeProjectionConnect();
  void _clearRemoteCastInput();

 private:
  void onTap();
  void onSubmitted(const QString& text);
  void refreshButton();

  TextEditingController* _controller;
  ProjectionFlag* _castCodeValid;
  ProjectionViewModel* _viewModel;
  PexaInput* _input = nullptr;
  PexaButton* _button = nullptr;
  QLabel* _statusLine = nullptr;
  bool _lastActive = false;

  Q_DISABLE_COPY_MOVE(ProjectionConnectWidget)
};
