#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "white_board_btn_type.h"

class WhiteBoardBtnCtl;
class WhiteBoardSession;

// The whiteboard's tool panel: the tool row with, below it, the shape or the text options. Its
// creation enables the core's whiteboard and sends the reset style (brush, 4, red); every showing
// of the whiteboard creates a fresh panel.
class WhiteBoardDlg final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 348;
  static constexpr int kRowHeight = 36;

  struct PanelState {
    WhiteBoardBtnType currentTool = WhiteBoardBtnType::brush;
    WhiteBoardBtnType circleSize = WhiteBoardBtnType::circleSmall;
    WhiteBoardBtnType circleColor = WhiteBoardBtnType::circleRed;
    WhiteBoardBtnType fontSize = WhiteBoardBtnType::fontMiddle;
    WhiteBoardBtnType fontColor = WhiteBoardBtnType::fontRed;
    bool showCirclePanel = true;
    bool showFontPanel = false;
    int panelHeight = 72;
  };

  // `onShowTextEdit` stores a new text-field state in the layer.
  WhiteBoardDlg(WhiteBoardSession& session, std::function<void(bool)> onShowTextEdit, QWidget* parent = nullptr);
  ~WhiteBoardDlg() override;

  const PanelState& state() const { return _state; }
  void btnClick(WhiteBoardBtnType button);
  WhiteBoardBtnCtl* toolRow() const { return _tools; }
  WhiteBoardBtnCtl* circleRow() const { return _circles; }
  WhiteBoardBtnCtl* fontRow() const { return _fonts; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void resetState();
  void showDlg(bool circle, bool font);
  void sendRemoteCirleOrFont();
  void sendRemoteType(WhiteBoardBtnType button);
  void rebuild();

  WhiteBoardSession& _session;
  std::function<void(bool)> _onShowTextEdit;
  PanelState _state;
  WhiteBoardBtnCtl* _tools = nullptr;
  WhiteBoardBtnCtl* _circles = nullptr;
  WhiteBoardBtnCtl* _fonts = nullptr;

  Q_DISABLE_COPY_MOVE(WhiteBoardDlg)
};
