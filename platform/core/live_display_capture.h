#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "live_display_x11.h"

namespace vn::core_standin {

// One capture thread of a bound live view: its own connection to the display, the whole root
// window read with MIT-SHM into one shared segment whenever XDamage reports a change, at most
// `maxFps` times a second, and written into the view's texture. The cursor's shape comes from
// XFixes, its position is read with each frame and while idle; a size change (RandR) reallocates
// the segment. The callbacks run on the capture thread.
//
// States: created -> start() -> capturing -> (stop() | display lost) -> ended. A lost display
// calls `lost` once and ends the thread; the destructor stops and joins.
class LiveCapture final {
 public:
  struct Events {
    std::function<void()> frameWritten;
    std::function<void(int width, int height)> sizeChanged;
    // A JSON object: "id", "data" (Base64 of the cursor's B, G, R, A pixels), "width", "height",
    // "hotx", "hoty".
    std::function<void(const QByteArray& description)> cursorShape;
    std::function<void(int x, int y)> cursorMoved;
    std::function<void(const QString& reason)> lost;
  };
  // Writes one frame into a texture; 0 on success, as vn_texture_registry_write. The pixels are
  // B, G, R and a fourth byte the server leaves undefined: the writer takes them as opaque.
  using TextureWriter = std::function<int32_t(const uint8_t* pixels, int width, int height, int stride)>;

  LiveCapture(LiveDisplayAddress address, TextureWriter writer, Events events, int maxFps = 60);
  ~LiveCapture();
  LiveCapture(const LiveCapture&) = delete;
  LiveCapture& operator=(const LiveCapture&) = delete;

  void start();
  void stop();

  quint64 framesWritten() const { return _frames.load(); }
  // Whole-frame passes this side made over the pixels so far (the capture into the segment is the
  // server's): the writer's copy into the texture, which also sets the alpha.
  quint64 copiesMade() const { return _copies.load(); }

 private:
  void run();

  LiveDisplayAddress _address;
  TextureWriter _writer;
  Events _events;
  int _intervalUs;
  std::atomic<bool> _stopping{false};
  std::atomic<quint64> _frames{0};
  std::atomic<quint64> _copies{0};
  int _wakeFds[2] = {-1, -1};
  std::thread _thread;
};

}  // namespace vn::core_standin
