#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "time_source.h"
#include "ubw_badge_models.h"
#include "ubw_reset_frame.h"

class GlyphIcon;
class QLabel;
class UbwBottomBtnBadgeWidget;
class UbwTitleBarBadgeWidget;

// The start model of the device-list control notice.
struct UbwBadgeDLControlWindowModel {
  bool subWindowIsMore = true;
  QString rootType;
  QString keyCode;
  QString windowId;
  qint64 index = 0;
  qint64 clientIdx = 0;
  UbwGroupItemAuthorCppControlModel controlModel;

  // Missing texts read empty, integers 0; a missing or non-map "controlModel" an empty entry.
  static UbwBadgeDLControlWindowModel fromJson(const QCborMap& map);
  QCborMap toJsonFullMap() const;

  // "yyyy/MM/dd HH:mm:ss" in local time from "time" (seconds), else "newsTimeStamp"
  // (milliseconds), else the epoch.
  QString startText() const;
  QString peerName() const;
  // The kit's icon-font code point of the controller's platform.
  int platformGlyph() const;
};

class UBWBadgeDLControlVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;
  static constexpr double kHeight = 174;

  UBWBadgeDLControlVM(UbwBadgeDLControlWindowModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeDLControlWindowModel& model() const { return _model; }
  qint64 windowId() const { return _windowId; }
  double height() const { return _height; }
  // 400 x 174 at the bottom right of the root monitor, radius 10.
  QCoro::Task<> updateWindowSize();
  // On a new pixel ratio: printed, and the window sized again.
  void checkPixelRatio(double ratio);
  // Leaves the bottom-right stack, then closes this engine's window. Only the first call acts.
  QCoro::Task<> closeNotice();

 private:
  UbwBadgeDLControlWindowModel _model;
  qint64 _windowId;
  double _pixelRatio = 1;
  double _height = 170;
  bool _closing = false;
};

// The root of the device-list control notice: who started which feature since when, closed by
// "OK", the close mark or after 30 s.
class UbwBadgeDLControlWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kLifetimeMs = 30'000;

  UbwBadgeDLControlWidget(QCborMap startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeDLControlWidget() override;

  UBWBadgeDLControlVM& viewModel() { return *_vm; }
  QString messageText() const;
  QString timeText() const;
  GlyphIcon* platformIcon() const { return _icon; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void retranslate();
  void close();

  std::unique_ptr<UBWBadgeDLControlVM> _vm;
  QString _listenerTarget;
  std::unique_ptr<vn::toolkit::Timer> _lifetime;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  GlyphIcon* _icon = nullptr;
  QLabel* _message = nullptr;
  QLabel* _time = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
};

// The attention notice: the "New device notification" banner; no controls.
class UbwBadgeAttentionWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit UbwBadgeAttentionWidget(QWidget* parent = nullptr);
  QString titleText() const;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void retranslate();
  QLabel* _title = nullptr;
  QLabel* _tips = nullptr;
};
