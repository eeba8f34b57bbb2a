#pragma once

#include <QtCore/QString>

class QKeyEvent;

// What the whiteboard layer and its panel need of their session: the core's whiteboard calls,
// the text and key roads, the hot-key check and the keyboard hook. The session view model's
// adapter is the product's; tests record the calls.
class WhiteBoardSession {
 public:
  virtual ~WhiteBoardSession() = default;

  virtual int channelId() const = 0;
  virtual void sendWhiteBoardEnable(int enable, int channel) = 0;
  virtual void sendWhiteBoardType(int type, int size, int red, int green, int blue, int channel) = 0;
  virtual void setWhiteBoardVisiable(bool show) = 0;
  // A picture of the whiteboard through the session's screenshot operation.
  virtual void saveWhiteBoardPicture(int channel) = 0;
  // The analytics event of a button (page "远程电脑桌面_互动", action "白板").
  virtual void recordWhiteBoardEvent(const QString& label) = 0;
  virtual bool isBubbleMenuOpen() const = 0;
  virtual bool isShowTextEdit() const = 0;
  virtual void setIsShowTextEdit(bool on) = 0;
  virtual void sendKeyboardString(const QString& text) = 0;
  // A key as the session sends any key; true when handled.
  virtual bool sendKeyEvent(const QKeyEvent& event) = 0;
  virtual void checkHotKeyPress() = 0;
  virtual void updateHookKeyboard(bool enable) = 0;
};
