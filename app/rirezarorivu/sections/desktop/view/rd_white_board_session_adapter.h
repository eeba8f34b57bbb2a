/*
 * Declares the bridge between the whiteboard's session interface and the session view model, to
 * which its overrides forward.
 */
#pragma once

#include <memory>

#include "subview/white_board_session.h"

class RemoteDesktopVM;

// The whiteboard's session calls on the session view model.
class RdWhiteBoardSessionAdapter final : public WhiteBoardSession {
 public:
  explicit RdWhiteBoardSessionAdapter(std::shared_ptr<RemoteDesktopVM> viewModel);

  int channelId() const override;
  void sendWhiteBoardEnable(int enable, int channel) override;
  void sendWhiteBoardType(int type, int size, int red, int green, int blue, int channel) override;
  void setWhiteBoardVisiable(bool show) override;
  void saveWhiteBoardPicture(int channel) override;
  void recordWhiteBoardEvent(const QString& label) override;
  bool isBubbleMenuOpen() const override;
  bool isShowTextEdit() const override;
  void setIsShowTextEdit(bool on) override;
  void sendKeyboardString(const QString& text) override;
  bool sendKeyEvent(const QKeyEvent& event) override;
  void checkHotKeyPress() override;
  void updateHookKeyboard(bool enable) override;

 private:
  // Shared ownership keeps the view model alive as long as the adapter, though the view may
  // already have disposed it. Being alive is therefore no sign that the session still runs.
  std::shared_ptr<RemoteDesktopVM> _viewModel;
};
