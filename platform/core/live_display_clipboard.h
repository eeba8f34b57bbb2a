#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "live_display_x11.h"

namespace vn::core_standin {

// The app's own display (DISPLAY, with the process's usual cookie), the other end of the live
// desktop's clipboard.
LiveDisplayAddress appDisplayAddress();

// The text of a display's CLIPBOARD selection (UTF8_STRING, else STRING); none with `error` set
// when the display cannot be reached, nobody owns the selection, the owner gives no text or does
// not answer within `timeoutMs`. Text handed over in parts (INCR) is not read. `holdsNoText`, when
// given, tells the ordinary case apart: the display answered and its clipboard has no text.
std::optional<QByteArray> readClipboardText(const LiveDisplayAddress& address, int timeoutMs, QString* error,
                                            bool* holdsNoText = nullptr);

// Owns a display's CLIPBOARD with a text and hands it to whoever asks (TARGETS, UTF8_STRING,
// STRING, TEXT), on a thread of its own, until another client takes the selection or the owner is
// destroyed. A text too long for one request is refused to the asker.
class ClipboardOwner final {
 public:
  static std::unique_ptr<ClipboardOwner> take(const LiveDisplayAddress& address, const QByteArray& text,
                                              QString* error);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  bool owning() const { return _owning.load(); }

 private:
  ClipboardOwner() = default;
  void run();

  LiveDisplayConnection _display;
  QByteArray _text;
  uint32_t _window = 0;
  std::atomic<bool> _owning{false};
  std::atomic<bool> _stopping{false};
  int _wakeFds[2] = {-1, -1};
  std::thread _thread;
};

}  // namespace vn::core_standin
