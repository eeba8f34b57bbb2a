#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "time_source.h"
#include "ubw_badge_models.h"
#include "ubw_reset_frame.h"

class GlyphIcon;
class QLabel;
class UbwBottomBtnBadgeWidget;
class UbwTitleBarBadgeWidget;

// The start data of the install notice: the registry entry's fields only.
class UbwBadgeCloudDiskWindowModel final : public AppWindowBaseModel {
 public:
  UbwBadgeCloudDiskWindowModel();
  static UbwBadgeCloudDiskWindowModel fromFullJson(const QCborMap& map);
};

// The start data of the mapping notice.
class UbwBadgeCloudDiskControlledWindowModel final : public AppWindowBaseModel {
 public:
  UbwBadgeCloudDiskControlledWindowModel();
  qint64 clientIdx = 0;
  qint64 index = 0;
  QString cloudDiskDriveName;
  UbwGroupItemAuthorCppControlModel controlModel;
  bool hasControlModel = false;

  static UbwBadgeCloudDiskControlledWindowModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
  // The Windows glyph unless `os` names linux, macOS or a browser.
  int platformGlyph() const;
};

// Shared by both notices: the window, its height, the last pixel ratio and closing.
class UbwCloudDiskVMBase : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;

  UbwCloudDiskVMBase(qint64 windowId, QString keyCode, double height, QObject* parent = nullptr);
  qint64 windowId() const { return _windowId; }
  double height() const { return _height; }
  bool isClosing() const { return _closing; }
  // Sizes again when the ratio changed since the last size.
  void checkPixelRatio(double ratio);
  // The height the laid-out content needs: the window keeps its design height unless the texts
  // at this platform's font size need more.
  void setContentHeight(double height);
  virtual QCoro::Task<> updateWindowSize() = 0;
  virtual QCoro::Task<> closeMyselfWindow() = 0;

 protected:
  qint64 _windowId;
  QString _keyCode;
  double _height;
  double _pixelRatio = 1;
  double _contentHeight = 0;
  bool _closing = false;
};

class UBWCloudDiskVM final : public UbwCloudDiskVMBase {
  Q_OBJECT

 public:
  static constexpr double kHeight = 170;
  UBWCloudDiskVM(qint64 windowId, UbwBadgeCloudDiskWindowModel model, QObject* parent = nullptr);
  // Above the docks at the bottom right of the main screen, radius 10.
  QCoro::Task<> updateWindowSize() override;
  // Closes, then leaves the bottom-right stack.
  QCoro::Task<> closeMyselfWindow() override;

 private:
  UbwBadgeCloudDiskWindowModel _model;
};

class UBWBadgeCloudDiskControlledVM final : public UbwCloudDiskVMBase {
  Q_OBJECT

 public:
  static constexpr double kHeight = 194;
  UBWBadgeCloudDiskControlledVM(qint64 windowId, UbwBadgeCloudDiskControlledWindowModel model,
                                QObject* parent = nullptr);
  const UbwBadgeCloudDiskControlledWindowModel& model() const { return _model; }
  const QString& peerName() const { return _peerName; }
  QCoro::Task<> updateWindowSize() override;
  // Leaves the bottom-right stack, then closes.
  QCoro::Task<> closeMyselfWindow() override;
  // The controller of the notice's connection in the service's list (property 5); empty when
  // unlisted or the link is off.
  void _getPeerName();

 private:
  UbwBadgeCloudDiskControlledWindowModel _model;
  QString _peerName;
};

// The install notice: the driver is being installed, cloud storage starts afterwards; 5 s.
class UbwBadgeCloudDiskWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kLifetimeMs = 5000;
  UbwBadgeCloudDiskWidget(const QCborMap& argument, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeCloudDiskWidget() override;
  UBWCloudDiskVM& viewModel() { return *_vm; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }
  QString messageText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<UBWCloudDiskVM> _vm;
  QString _listenerTarget;
  std::unique_ptr<vn::toolkit::Timer> _lifetime;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QLabel* _message = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
};

// The mapping notice: a controller mapped its cloud storage here; the folder link; 30 s.
class UbwBadgeCloudDiskControlledWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kLifetimeMs = 30'000;
  UbwBadgeCloudDiskControlledWidget(const QCborMap& argument, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeCloudDiskControlledWidget() override;
  UBWBadgeCloudDiskControlledVM& viewModel() { return *_vm; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }
  GlyphIcon* platformIcon() const { return _icon; }
  QString nameText() const;
  // As a tap on "Shared folder" does.
  void openSharedFolder();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<UBWBadgeCloudDiskControlledVM> _vm;
  QString _listenerTarget;
  std::unique_ptr<vn::toolkit::Timer> _lifetime;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  GlyphIcon* _icon = nullptr;
  QLabel* _name = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
};
