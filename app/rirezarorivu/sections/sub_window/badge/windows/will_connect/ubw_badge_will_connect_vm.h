#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "ubw_badge_models.h"
#include "ubw_badge_will_connect_model.h"
#include "ubw_reset_frame.h"

class UbwWillConnectBadgeBtnWidget;

// The incoming request window's state: who asks for what, the requester's rating, the rights to
// grant, and the answer to the service. All on the window engine's event loop.
class UBWBadgeWillConnectVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;
  static constexpr double kTextWidth = 360;

  // Starts the risk lookup at once (not awaited).
  UBWBadgeWillConnectVM(UbwBadgeWillConnectModel model, qint64 windowId, bool syncClipboardOn, bool fileTransferOn,
                        QObject* parent = nullptr);

  const UbwBadgeWillConnectModel& windowModel() const { return _model; }
  qint64 windowId() const { return _windowId; }
  const std::optional<UbwBadgeRiskLevelModel>& riskModel() const { return _riskModel; }
  IdLoadState loadState() const { return _loadState; }
  QString titleText() const { return _titleText; }
  double textHeight() const { return _textHeight; }
  bool keyboardMouseOn() const { return _keyboardMouseOn; }
  bool syncClipboardOn() const { return _syncClipboardOn; }
  bool fileTransferOn() const { return _fileTransferOn; }
  // The window's height for its blocks: title bar, requester, hand-over notice, rights, buttons.
  int windowHeight() const;

  // Turning keyboard and mouse off also turns clipboard and file transfer off.
  void setKeyboardMouseOn(bool on);
  void setSyncClipboardOn(bool on);
  void setFileTransferOn(bool on);
  // The button row, reached only while it exists; it takes the rating known when it starts.
  void setButtonRow(UbwWillConnectBadgeBtnWidget* row) { _buttonRow = row; }

  // The title text as the request window lays it out: 16 px, line height 1.5, 360 wide; 20 for one
  // line, else the laid-out height.
  static double _getTextHeight(const QString& text);
  // The peer name (empty when none) directly followed by the request text of the kind.
  static QString titleFor(const UbwBadgeWillConnectModel& model);

  QCoro::Task<> _getData();
  void updateRiskInfo();
  QCoro::Task<> updateWindowSize();
  // The row's and the title bar's answers; a hand-over request's answer is counted first.
  QCoro::Task<> onClick(BtnClickEventType event);
  QCoro::Task<> postData(BtnClickEventType event, bool isClose = false);
  void _badgeAddBlack();
  // Leaves the bottom-right stack, then closes the window. Only the first call acts.
  QCoro::Task<> closeMyselfWindow();

 private:
  UbwBadgeWillConnectModel _model;
  qint64 _windowId;
  std::optional<UbwBadgeRiskLevelModel> _riskModel;
  bool _keyboardMouseOn = true;
  bool _syncClipboardOn;
  bool _fileTransferOn;
  IdLoadState _loadState = IdLoadState::loading;
  QString _titleText;
  double _textHeight = 20;
  QPointer<UbwWillConnectBadgeBtnWidget> _buttonRow;
  bool _closing = false;
};
