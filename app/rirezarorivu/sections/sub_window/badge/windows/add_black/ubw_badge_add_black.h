#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "ubw_reset_frame.h"

class AutoResizeWindowController;
class AutoResizeWindowWidget;
class PexaButton;
class PexaCheckbox;
class QLabel;
class UbwTitleBarBadgeWidget;

// The start data of the add-to-blacklist window: the refused requester's account and device.
class UbwBadgeAddBlackModel final : public AppWindowBaseModel {
 public:
  UbwBadgeAddBlackModel();

  QString peerName;
  QString userId;
  QString clientId;
  QString osName;
  bool entSubAccount = false;

  static UbwBadgeAddBlackModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
};

// The add-to-blacklist window's state: which of account and device to blacklist, and the call.
class UBWBadgeAddBlackVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;

  UBWBadgeAddBlackVM(UbwBadgeAddBlackModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeAddBlackModel& windowModel() const { return _model; }
  qint64 windowId() const { return _windowId; }
  bool isSameAccount() const { return _isSameAccount; }
  bool blockAccountOn() const { return _blockAccountOn; }
  bool blockDeviceOn() const { return _blockDeviceOn; }
  int checkRows() const { return _checkRows; }
  double rowGap() const { return _rowGap; }
  bool canBlock() const { return _blockAccountOn || _blockDeviceOn; }

  void setBlockAccountOn(bool on);
  void setBlockDeviceOn(bool on);
  // Asks the main window whose account is signed in, then places the window `height` high at the
  // bottom right and tells the stack.
  QCoro::Task<> updateWindowSize(double height);
  QCoro::Task<> blockAccountRemote();
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeAddBlackModel _model;
  qint64 _windowId;
  bool _isSameAccount = false;
  bool _blockAccountOn = true;
  bool _blockDeviceOn = false;
  int _checkRows = 2;
  double _rowGap = 8;
  bool _closing = false;
};

// The root of the add-to-blacklist window.
class UbwBadgeAddBlackWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeAddBlackWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeAddBlackWidget() override;

  UBWBadgeAddBlackVM& viewModel() { return *_vm; }
  PexaCheckbox* accountBox() const { return _account; }
  PexaCheckbox* deviceBox() const { return _device; }
  PexaButton* blockButton() const { return _block; }
  PexaButton* unblockButton() const { return _unblock; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  QString hintText() const;
  // The state's size update: the frame's measured height, when there is one.
  void refreshSize();
  // The height the frame measured for the content (the window takes it); none before the first
  // layout.
  std::optional<double> measuredHeight() const;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void tap(std::function<void()> action);
  QCoro::Task<> sizeUpdate(double height);

  std::unique_ptr<UBWBadgeAddBlackVM> _vm;
  std::unique_ptr<AutoResizeWindowController> _resize;
  QString _listenerTarget;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _hint = nullptr;
  QWidget* _panel = nullptr;
  QWidget* _gap = nullptr;
  PexaCheckbox* _account = nullptr;
  PexaCheckbox* _device = nullptr;
  PexaButton* _block = nullptr;
  PexaButton* _unblock = nullptr;
  AutoResizeWindowWidget* _frame = nullptr;
  bool _shown = false;
};
