#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "live_display_x11.h"

struct _XCBKeySymbols;

namespace vn::core_standin {

// What the desktop's input and display calls do on a live display: pointer and keys injected
// with XTest (key codes through xcb-keysyms, Caps Lock and Num Lock kept in step with the app's
// lock state), display modes through RandR. Positions come scaled to 0..32767 on each axis, as
// the app sends them. Safe from any thread; each call is one short exchange with the server.
class LiveInput final {
 public:
  // None with `error` set when the display cannot be reached or lacks XTEST.
  static std::unique_ptr<LiveInput> open(const LiveDisplayAddress& address, QString* error);
  ~LiveInput();
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  bool alive() const;
  int width() const { return _width.load(); }
  int height() const { return _height.load(); }
  void setSize(int width, int height);

  // The pixel of a scaled position (0..32767 to 0..size-1).
  static int scaled(int value, int size);

  bool moveTo(int x, int y, bool relative);
  // Button codes as the app sends them (2/3 left, 5/6 right, 8/9 middle, 14/15 and 17/18 the
  // extra buttons, 11 and 12 a vertical and a horizontal wheel turn by `delta`).
  bool button(uint16_t code, int x, int y, int16_t delta);
  // A key by its Windows virtual-key code; `lock` carries Num Lock (2) and Caps Lock (4) with a
  // press (bit 1 set).
  bool key(uint32_t virtualKey, bool released, uint8_t lock);
  bool typeText(const QString& text);
  // Comma-separated key names, pressed (or released) in their order.
  bool keyNames(const QString& names, bool released);
  bool hotkey(const QString& key, const QString& modifiers);

  // RandR: the screen's sizes as [width, height, 32, 0], the current size, a size change.
  QList<std::array<int, 4>> modes();
  std::optional<std::pair<int, int>> currentMode();
  bool changeMode(int width, int height);

 private:
  LiveInput() = default;
  bool fakeKey(uint8_t keycode, bool press);
  // Presses or releases a keysym, with Shift around it when its key types it shifted; a keysym
  // no key has gets a spare key code for the moment.
  bool keysym(uint32_t symbol, bool press, bool withShift);
  void syncLocks(uint8_t lock);
  uint8_t keycodeOf(uint32_t symbol, bool* shifted);

  mutable std::mutex _mutex;
  XcbConnection _connection;
  uint32_t _root = 0;
  _XCBKeySymbols* _symbols = nullptr;
  uint16_t _numLockMask = 0;
  uint8_t _spareKeycode = 0;
  std::atomic<int> _width{0};
  std::atomic<int> _height{0};
};

}  // namespace vn::core_standin
