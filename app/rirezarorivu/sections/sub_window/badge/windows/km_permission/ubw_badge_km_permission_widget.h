#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "remote_desktop_info_model.h"
#include "ubw_badge_models.h"
#include "ubw_badge_self_voice_widget.h"
#include "ubw_reset_frame.h"

class QLabel;
class UbwBottomBtnBadgeWidget;
class UbwTitleBarBadgeWidget;
enum class UbzBottomBtnClickType;

// The start data of a controller's request for one right, on the controlled PC.
class UbwBadgeKMPermissionWindowModel : public AppWindowBaseModel {
 public:
  UbwBadgeKMPermissionWindowModel();

  qint64 index = 0;
  qint64 clientIdx = 0;
  std::optional<QString> peerName;
  UbwKmPermissionWindowType permissionWindowType = UbwKmPermissionWindowType::keyboardMouse;

  // Lenient: texts empty, numbers and the right 0 when missing, of another kind or out of range.
  static UbwBadgeKMPermissionWindowModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
};

// The start data of a session's own request for a right, with the session's record.
class UbwBadgeKMSelfPermissionWindowModel final : public UbwBadgeKMPermissionWindowModel {
 public:
  UbwBadgeKMSelfPermissionWindowModel();

  RemoteDesktopInfoModel remoteDesktopInfo;

  static UbwBadgeKMSelfPermissionWindowModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
  RemoteDesktopUbwKmStatusWindowType status() const;
};

// The answer code of a right: the right plus one, with 0x100 for accept or 0x400 for reject.
int ubwKmPermissionAnswerCode(UbwKmPermissionWindowType right, bool accept);

// The controlled PC's answer to one request: the service first, then the connection group.
class UBWBadgeKBPermissionVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;
  static constexpr double kHeight = 170;
  static constexpr qint64 kCloseDelayMs = 300;

  UBWBadgeKBPermissionVM(UbwBadgeKMPermissionWindowModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeKMPermissionWindowModel& model() const { return _model; }
  qint64 windowId() const { return _windowId; }

  // True when the service took the answer (the window then closes 300 ms later); false leaves
  // the window open and the connection group untold.
  QCoro::Task<bool> optionAction(UbwKmPermissionWindowType right, bool accept);
  QCoro::Task<> updateWindowSize();
  void checkPixelRatio(double ratio);
  // Only the first call acts.
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeKMPermissionWindowModel _model;
  qint64 _windowId;
  double _pixelRatio = 1;
  bool _answering = false;
  bool _closing = false;
};

class UbwBadgeKMPermissionWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeKMPermissionWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeKMPermissionWidget() override;

  UBWBadgeKBPermissionVM& viewModel() { return *_vm; }
  QString reminderText() const;
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void retranslate();

  std::unique_ptr<UBWBadgeKBPermissionVM> _vm;
  QString _listenerTarget;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _reminder = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
};

// The controlling side's own request window: waiting for the host's user, or refused, or not
// answered in time.
class UBWBadgeSelfKBPermissionVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr qint64 kCancelCloseDelayMs = 1000;
  static constexpr double kPeerNameWidth = 100;

  UBWBadgeSelfKBPermissionVM(UbwBadgeKMSelfPermissionWindowModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeKMSelfPermissionWindowModel& model() const { return _model; }
  qint64 windowId() const { return _windowId; }

  // Asks the host's session window to cancel the request for `right`; closes a second later.
  QCoro::Task<> optionAction(UbwKmPermissionWindowType right);
  QCoro::Task<> updateWindowSize();
  void checkPixelRatio(double ratio);
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeKMSelfPermissionWindowModel _model;
  qint64 _windowId;
  double _pixelRatio = 1;
  bool _closing = false;
};

class UbwBadgeSelfKMPermissionWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeSelfKMPermissionWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeSelfKMPermissionWidget() override;

  UBWBadgeSelfKBPermissionVM& viewModel() { return *_vm; }
  QString reminderText() const;
  // The peer name as the reminder shows it, cut to 100 logical pixels with "...".
  QString shownPeerName() const;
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

  std::unique_ptr<UBWBadgeSelfKBPermissionVM> _vm;
  QString _listenerTarget;
  UbwSelfCountdown _countdown;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _reminder = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
};
