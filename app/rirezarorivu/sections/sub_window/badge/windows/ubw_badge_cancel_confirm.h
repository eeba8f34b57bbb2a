#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "ubw_reset_frame.h"

class AutoResizeWindowController;
class AutoResizeWindowWidget;
class GlyphIcon;
class QLabel;
class UbwBottomBtnBadgeWidget;

// The start data of the cancel-confirm window: which connection, whether its voice call or the
// connection itself ends, and the question to ask.
class UbwBadgeCancelConfirmModel final : public AppWindowBaseModel {
 public:
  UbwBadgeCancelConfirmModel();

  qint64 index = 0;
  qint64 clientIdx = 0;
  // 0 voice, 1 connect.
  int interruptType = 0;
  bool showRemindIcon = false;
  QString remindText;

  // Lenient: missing texts read empty, integers 0; an "interruptType" other than 0 or 1 reads 0.
  static UbwBadgeCancelConfirmModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
};

class UBWBadgeCancelConfirmVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  UBWBadgeCancelConfirmVM(UbwBadgeCancelConfirmModel model, qint64 windowId, QObject* parent = nullptr);

  const UbwBadgeCancelConfirmModel& model() const { return _model; }
  qint64 windowId() const { return _windowId; }
  // Tells the main window's status bar, then the connection-group window, to end what the window
  // asked about; a failure is printed. The window closes in every case.
  QCoro::Task<> _confirm();
  // Only the first call acts.
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeCancelConfirmModel _model;
  qint64 _windowId;
  bool _closing = false;
};

// The root of the cancel-confirm window: the question, Cancel and Confirm (local mouse only).
class UbwBadgeCancelConfirmWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeCancelConfirmWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeCancelConfirmWidget() override;

  UBWBadgeCancelConfirmVM& viewModel() { return *_vm; }
  QString questionText() const;
  // The height its frame measured for the content (the window takes it); none before the first
  // layout.
  std::optional<double> measuredHeight() const;
  GlyphIcon* remindIcon() const { return _icon; }
  UbwBottomBtnBadgeWidget* buttons() const { return _buttons; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void retranslate();

  std::unique_ptr<UBWBadgeCancelConfirmVM> _vm;
  std::unique_ptr<AutoResizeWindowController> _resize;
  QString _listenerTarget;
  GlyphIcon* _icon = nullptr;
  QLabel* _question = nullptr;
  UbwBottomBtnBadgeWidget* _buttons = nullptr;
  AutoResizeWindowWidget* _frame = nullptr;
};
