#include "live_display_capture.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdlePollMs = 50;

// One shared segment the server fills with the root window's pixels.
class ShmSegment {
 public:
  explicit ShmSegment(xcb_connection_t* connection) : _connection(connection) {}
  ~ShmSegment() { release(); }
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;

  bool allocate(size_t size) {
    release();
    _id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (_id < 0) return false;
    void* address = ::shmat(_id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
      ::shmctl(_id, IPC_RMID, nullptr);
      _id = -1;
      return false;
    }
    _address = static_cast<uint8_t*>(address);
    _segment = xcb_generate_id(_connection);
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(_connection, xcb_shm_attach_checked(_connection, _segment, uint32_t(_id), 0)));
    // Once the server holds it, the segment goes with the last detach, also when this process dies.
    ::shmctl(_id, IPC_RMID, nullptr);
    _attached = !error;
    return _attached;
  }
  void release() {
    if (_attached && xcb_connection_has_error(_connection) == 0) xcb_shm_detach(_connection, _segment);
    _attached = false;
    if (_address != nullptr) ::shmdt(_address);
    _address = nullptr;
    _id = -1;
  }
  uint8_t* data() const { return _address; }
  xcb_shm_seg_t segment() const { return _segment; }

 private:
  xcb_connection_t* _connection;
  int _id = -1;
  uint8_t* _address = nullptr;
  xcb_shm_seg_t _segment = 0;
  bool _attached = false;
};

uint8_t firstEvent(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data != nullptr && data->present ? data->first_event : 0;
}

QByteArray cursorDescription(xcb_connection_t* connection) {
  XcbReply<xcb_xfixes_get_cursor_image_reply_t> image(
      xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr));
  if (!image) return {};
  const int length = xcb_xfixes_get_cursor_image_cursor_image_length(image.get());
  // Each pixel is a 32-bit ARGB value: little-endian in memory, that is B, G, R, A.
  const QByteArray pixels(reinterpret_cast<const char*>(xcb_xfixes_get_cursor_image_cursor_image(image.get())),
                          qsizetype(length) * 4);
  const QJsonObject description{{u"id"_s, qint64(image->cursor_serial)},
                                {u"data"_s, QString::fromLatin1(pixels.toBase64())},
                                {u"width"_s, image->width},
                                {u"height"_s, image->height},
                                {u"hotx"_s, image->xhot},
                                {u"hoty"_s, image->yhot}};
  return QJsonDocument(description).toJson(QJsonDocument::Compact);
}

}  // namespace

LiveCapture::LiveCapture(LiveDisplayAddress address, TextureWriter writer, Events events, int maxFps)
    : _address(std::move(address)),
      _writer(std::move(writer)),
      _events(std::move(events)),
      _intervalUs(1'000'000 / (maxFps > 0 ? maxFps : 60)) {
  if (::pipe2(_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) _wakeFds[0] = _wakeFds[1] = -1;
}

LiveCapture::~LiveCapture() {
  stop();
  for (const int fd : _wakeFds) {
    if (fd >= 0) ::close(fd);
  }
}

void LiveCapture::start() {
  if (_thread.joinable()) return;
  _thread = std::thread([this] { run(); });
}

void LiveCapture::stop() {
  _stopping = true;
  if (_wakeFds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(_wakeFds[1], &byte, 1);
  }
  if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

void LiveCapture::run() {
  LiveDisplayConnection display = openLiveDisplay(_address);
  const QString name = QString::fromLatin1(_address.display);
  if (!display) {
    if (_events.lost) _events.lost(display.error);
    return;
  }
  xcb_connection_t* c = display.connection.get();
  const xcb_window_t root = display.screen->root;
  xcb_prefetch_extension_data(c, &xcb_shm_id);
  xcb_prefetch_extension_data(c, &xcb_damage_id);
  xcb_prefetch_extension_data(c, &xcb_xfixes_id);
  xcb_prefetch_extension_data(c, &xcb_randr_id);
  const uint8_t damageEvent = firstEvent(c, &xcb_damage_id);
  const uint8_t xfixesEvent = firstEvent(c, &xcb_xfixes_id);
  const uint8_t randrEvent = firstEvent(c, &xcb_randr_id);
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (shm == nullptr || shm->present == 0) {
    if (_events.lost) _events.lost(u"display "_s + name + u" has no MIT-SHM"_s);
    return;
  }
  if (damageEvent == 0) {
    if (_events.lost) _events.lost(u"display "_s + name + u" has no DAMAGE"_s);
    return;
  }
  std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const xcb_damage_damage_t damage = xcb_generate_id(c);
  xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  if (xfixesEvent != 0) {
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    xcb_xfixes_select_cursor_input(c, root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
  }
  if (randrEvent != 0) xcb_randr_select_input(c, root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
  const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &structure);
  xcb_flush(c);

  int width = display.screen->width_in_pixels;
  int height = display.screen->height_in_pixels;
  ShmSegment segment(c);
  bool segmentReady = segment.allocate(size_t(width) * height * 4);
  bool dirty = true;  // the first frame is written at once
  int pointerX = -1;
  int pointerY = -1;
  Clock::time_point next = Clock::now();
  if (_events.cursorShape && xfixesEvent != 0) {
    const QByteArray cursor = cursorDescription(c);
    if (!cursor.isEmpty()) _events.cursorShape(cursor);
  }

  const auto readPointer = [&](xcb_query_pointer_cookie_t asked) {
    XcbReply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, asked, nullptr));
    if (pointer && (pointer->root_x != pointerX || pointer->root_y != pointerY)) {
      pointerX = pointer->root_x;
      pointerY = pointer->root_y;
      if (_events.cursorMoved) _events.cursorMoved(pointerX, pointerY);
    }
  };

  std::optional<std::pair<int, int>> resized;
  const auto handle = [&](xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == damageEvent + XCB_DAMAGE_NOTIFY) {
      dirty = true;
    } else if (xfixesEvent != 0 && type == xfixesEvent + XCB_XFIXES_CURSOR_NOTIFY) {
      if (_events.cursorShape) {
        const QByteArray cursor = cursorDescription(c);
        if (!cursor.isEmpty()) _events.cursorShape(cursor);
      }
    } else if (randrEvent != 0 && type == randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
      const auto* change = reinterpret_cast<xcb_randr_screen_change_notify_event_t*>(event);
      resized = {change->width, change->height};
    } else if (type == XCB_CONFIGURE_NOTIFY) {
      const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (configure->window == root) resized = {configure->width, configure->height};
    }
    std::free(event);
  };

  while (!_stopping) {
    // Events xcb already read along with a reply sit in its queue, not on the socket: only with
    // none queued does the thread wait on the socket.
    if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(c)) {
      handle(queued);
    } else {
      int waitMs = kIdlePollMs;
      if (dirty) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        waitMs = int(std::clamp<qint64>(left, 0, kIdlePollMs));
      }
      pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {_wakeFds[0], POLLIN, 0}};
      ::poll(fds, _wakeFds[0] >= 0 ? 2 : 1, waitMs);
    }
    if (_stopping) break;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) handle(event);
    if (xcb_connection_has_error(c) != 0) {
      if (_events.lost) _events.lost(u"display "_s + name + u" closed the connection"_s);
      return;
    }
    if (resized && (resized->first != width || resized->second != height)) {
      width = resized->first;
      height = resized->second;
      segmentReady = segment.allocate(size_t(width) * height * 4);
      if (_events.sizeChanged) _events.sizeChanged(width, height);
      dirty = true;
    }
    resized.reset();
    if (!dirty || Clock::now() < next) {
      if (!dirty) readPointer(xcb_query_pointer(c, root));
      continue;
    }
    if (!segmentReady) {
      if (_events.lost) _events.lost(u"no shared memory for display "_s + name);
      return;
    }
    // The next frame is due an interval after this read began, not after it ended.
    const Clock::time_point readStart = Clock::now();
    // Taken before the read, so a change during the read is reported again.
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    // Asked along with the read, so its answer comes with the picture's instead of a round trip
    // of its own after the copy.
    const xcb_query_pointer_cookie_t pointerAsked = xcb_query_pointer(c, root);
    XcbReply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, root, 0, 0, uint16_t(width), uint16_t(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          segment.segment(), 0),
        nullptr));
    dirty = false;
    next = readStart + std::chrono::microseconds(_intervalUs);
    if (!image) {  // a resize between the event and the read: the next round reads again
      xcb_discard_reply(c, pointerAsked.sequence);
      continue;
    }
    // The server leaves the fourth byte undefined at depth 24: the writer's copy makes it opaque
    // in the same pass, so the segment is read once.
    if (_writer(segment.data(), width, height, width * 4) == 0) {
      ++_copies;
      ++_frames;
      if (_events.frameWritten) _events.frameWritten();
    }
    readPointer(pointerAsked);
  }
}

}  // namespace vn::core_standin
