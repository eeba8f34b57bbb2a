#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "ubw_reset_frame.h"

class QLabel;
class UbwBottomBtnBadgeWidget;
class UbwTitleBarBadgeWidget;
enum class UbzBottomBtnClickType;

// The start data of the hand-over windows: the invitation's connection, the peer, and (request
// only) the proposed permission setting and the inviter's fast code and verification code.
class UbwBadgeChangeControlWindowModel final : public AppWindowBaseModel {
 public:
  UbwBadgeChangeControlWindowModel();

  qint64 index = 0;
  qint64 clientIdx = 0;
  QString peerName;
  qint64 permission_setting = 0;
  QString fastcode;
  // The verification code of the inviter's device: never logged.
  QString password;

  // Texts empty and numbers 0 when missing or of another kind.
  static UbwBadgeChangeControlWindowModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
};

// Answers an invitation to swap roles, or withdraws one's own; one answer per window.
class UBWBadgeChangeControlVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;
  static constexpr double kHeight = 170;

  UBWBadgeChangeControlVM(UbwBadgeChangeControlWindowModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeChangeControlWindowModel& model() const { return _model; }
  qint64 windowId() const { return _windowId; }
  bool responded() const { return _responded; }

  // kind 1 accept (7 when no account is signed in), 4 reject, 6 the countdown ran out.
  QCoro::Task<> respondChangeControl(int kind);
  QCoro::Task<> requestCancelChangeControl();
  QCoro::Task<> updateWindowSize();
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeChangeControlWindowModel _model;
  qint64 _windowId;
  bool _responded = false;
  bool _closing = false;
};

// The invitation on the invited PC (`request`) or the inviter's wait for the answer.
class UbwBadgeChangeControlWidget : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeChangeControlWidget(bool request, const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeChangeControlWidget() override;

  UBWBadgeChangeControlVM& viewModel() { return *_vm; }
  QString messageText() const;
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void onButton(UbzBottomBtnClickType type);
  void retranslate();

  bool _request;
  std::unique_ptr<UBWBadgeChangeControlVM> _vm;
  QString _listenerTarget;
  bool _clicked = false;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _message = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
};

class UbwBadgeChangeControlRequestWidget final : public UbwBadgeChangeControlWidget {
  Q_OBJECT

 public:
  UbwBadgeChangeControlRequestWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr)
      : UbwBadgeChangeControlWidget(true, startData, windowId, parent) {}
};

class UbwBadgeChangeControlWaitingWidget final : public UbwBadgeChangeControlWidget {
  Q_OBJECT

 public:
  UbwBadgeChangeControlWaitingWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr)
      : UbwBadgeChangeControlWidget(false, startData, windowId, parent) {}
};
