#include "camera_feed.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "camera_recorder.h"
#include "core_poster.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr int kFramesPerSecond = 15;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

void postCameraEvent(uint32_t pluginId, int type, const QJsonArray& args) {
  CorePoster::instance().queue({QJsonObject{
      {u"cmd"_s, u"post"_s},
      {u"header"_s, QJsonObject{{u"scope"_s, 7}, {u"type"_s, type}, {u"id"_s, qint64(pluginId)}, {u"reserved"_s, 0},
                                {u"args"_s, args}}}}});
}

// A 5 x 7 dot font of the characters the picture writes, one row a byte (bit 4 the left dot):
// drawn without the font database, which a painting thread must not use.
const uint8_t* glyphOf(QChar c) {
  static const std::map<char16_t, std::array<uint8_t, 7>> glyphs = {
      {u'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {u'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {u'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {u'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
      {u'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {u'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
      {u'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {u'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
      {u'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {u'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
      {u'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {u'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
      {u'm', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}}, {u'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
      {u'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}}, {u'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
      {u':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
  };
  const auto found = glyphs.find(c.unicode());
  return found == glyphs.end() ? nullptr : found->second.data();
}

// Writes `text` centred on the line at `centreY`, each dot `scale` pixels square.
void drawDots(QPainter& painter, const QString& text, int width, int centreY, int scale) {
  const int advance = 6 * scale;
  int x = (width - int(text.size()) * advance) / 2;
  const int top = centreY - 7 * scale / 2;
  for (const QChar c : text) {
    if (const uint8_t* rows = glyphOf(c)) {
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
          if (rows[row] & (0x10 >> column)) {
            painter.fillRect(QRect(x + column * scale, top + row * scale, scale, scale), Qt::white);
          }
        }
      }
    }
    x += advance;
  }
}

// Colour bars with the camera's name, the frame number and the wall clock.
QImage testPicture(int width, int height, int device, uint64_t frame) {
  QImage picture(width, height, QImage::Format_ARGB32);
  QPainter painter(&picture);
  static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
  const int count = int(std::size(bars));
  for (int i = 0; i < count; ++i) {
    painter.fillRect(QRect(i * width / count, 0, (i + 1) * width / count - i * width / count, height), bars[i]);
  }
  // A block that moves across the picture, one step a frame.
  const int side = std::max(8, height / 10);
  const int x = int((frame * uint64_t(side / 2)) % uint64_t(std::max(1, width - side)));
  painter.fillRect(QRect(x, height - 2 * side, side, side), Qt::black);
  const QRect band(0, height / 3, width, height / 4);
  painter.fillRect(band, QColor(0, 0, 0, 190));
  const int scale = std::max(1, height / 96);
  drawDots(painter, u"Camera %1"_s.arg(device + 1), width, band.top() + band.height() / 3, scale);
  drawDots(painter, u"#%1  %2"_s.arg(frame).arg(QDateTime::currentDateTime().toString(u"HH:mm:ss"_s)), width,
           band.top() + band.height() * 2 / 3, scale);
  painter.end();
  return picture;
}

}  // namespace

struct CameraFeeds::Feed {
  int64_t texture = 0;
  int device = 0;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  uint64_t frames = 0;
  bool stopping = false;
  std::thread thread;
  // Taken by the painting thread for each frame and by the record calls.
  std::mutex recordMutex;
  std::unique_ptr<CameraRecorder> recorder;
};

struct CameraFeeds::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::map<uint32_t, std::shared_ptr<Feed>> feeds;
};

CameraFeeds& CameraFeeds::instance() {
  static CameraFeeds feeds;
  return feeds;
}

// The poster is made first so that it outlives the feeds' threads at exit; the state is never
// destroyed, as a thread may still look at it while the process ends.
CameraFeeds::CameraFeeds() { CorePoster::instance(); }

CameraFeeds::State& CameraFeeds::state() {
  static State* s = new State;
  return *s;
}

CameraFeeds::~CameraFeeds() {
  std::map<uint32_t, std::shared_ptr<Feed>> feeds;
  {
    std::lock_guard lock(state().mutex);
    feeds.swap(state().feeds);
    for (auto& [id, feed] : feeds) feed->stopping = true;
  }
  state().wake.notify_all();
  for (auto& [id, feed] : feeds) {
    if (feed->thread.joinable()) feed->thread.join();
  }
}

void CameraFeeds::bind(uint32_t pluginId, const char* viewId) {
  bool ok = false;
  const qint64 texture = viewId == nullptr ? 0 : QByteArray(viewId).toLongLong(&ok);
  using WriteFn = int32_t (*)(int64_t, const uint8_t*, int32_t, int32_t, int32_t);
  auto write = reinterpret_cast<WriteFn>(::dlsym(RTLD_DEFAULT, "vn_texture_registry_write"));
  if (!ok || write == nullptr) return;
  unbind(pluginId);
  auto feed = std::make_shared<Feed>();
  feed->texture = texture;
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.feeds[pluginId] = feed;
  }
  feed->thread = std::thread([feed, pluginId, write, &s] {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
      int width = 0;
      int height = 0;
      int device = 0;
      uint64_t frame = 0;
      {
        std::unique_lock lock(s.mutex);
        if (s.wake.wait_until(lock, next, [&feed] { return feed->stopping; })) return;
        width = feed->width;
        height = feed->height;
        device = feed->device;
        frame = ++feed->frames;
      }
      next += std::chrono::milliseconds(1000 / kFramesPerSecond);
      const QImage picture = testPicture(width, height, device, frame);
      if (write(feed->texture, picture.constBits(), width, height, int32_t(picture.bytesPerLine())) == 0) {
        postCameraEvent(pluginId, 4, QJsonArray{});
      }
      std::lock_guard recording(feed->recordMutex);
      if (feed->recorder) feed->recorder->write(picture);
    }
  });
}

void CameraFeeds::unbind(uint32_t pluginId) { stop(pluginId); }

void CameraFeeds::stop(uint32_t pluginId) {
  std::shared_ptr<Feed> feed;
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    const auto found = s.feeds.find(pluginId);
    if (found == s.feeds.end()) return;
    feed = found->second;
    feed->stopping = true;
    s.feeds.erase(found);
  }
  s.wake.notify_all();
  if (feed->thread.joinable() && feed->thread.get_id() != std::this_thread::get_id()) feed->thread.join();
  std::lock_guard recording(feed->recordMutex);
  if (feed->recorder) feed->recorder->finish();
  feed->recorder.reset();
}

bool CameraFeeds::startRecord(uint32_t pluginId, const char* path) {
  std::shared_ptr<Feed> feed;
  int width = 0;
  int height = 0;
  {
    std::lock_guard lock(state().mutex);
    const auto found = state().feeds.find(pluginId);
    if (found != state().feeds.end()) {
      feed = found->second;
      width = feed->width;
      height = feed->height;
    }
  }
  const QString file = path == nullptr ? QString() : QString::fromUtf8(path);
  if (!feed || file.isEmpty()) {
    std::fprintf(stderr, "[core standin] camera %u records nothing: no picture or no path\n", pluginId);
    return false;
  }
  std::lock_guard recording(feed->recordMutex);
  if (feed->recorder) feed->recorder->finish();
  feed->recorder.reset();
  QString error;
  feed->recorder = CameraRecorder::open(file, width, height, kFramesPerSecond, error);
  if (!feed->recorder) {
    std::fprintf(stderr, "[core standin] camera %u records nothing: %s\n", pluginId, error.toUtf8().constData());
    return false;
  }
  return true;
}

bool CameraFeeds::stopRecord(uint32_t pluginId) {
  std::shared_ptr<Feed> feed;
  {
    std::lock_guard lock(state().mutex);
    const auto found = state().feeds.find(pluginId);
    if (found != state().feeds.end()) feed = found->second;
  }
  if (!feed) return false;
  std::lock_guard recording(feed->recordMutex);
  if (!feed->recorder) return false;
  feed->recorder->finish();
  feed->recorder.reset();
  return true;
}

void CameraFeeds::connect(uint32_t pluginId, int device, int width, int height) {
  int w = width > 0 ? width : kDefaultWidth;
  int h = height > 0 ? height : kDefaultHeight;
  {
    std::lock_guard lock(state().mutex);
    const auto found = state().feeds.find(pluginId);
    if (found != state().feeds.end()) {
      found->second->device = device;
      if (width <= 0 || height <= 0) {
        w = found->second->width;
        h = found->second->height;
      }
      found->second->width = w;
      found->second->height = h;
    }
  }
  postCameraEvent(pluginId, 3, QJsonArray{QJsonObject{{u"h"_s, w}, {u"l"_s, h}}});
}

bool CameraFeeds::setResolution(uint32_t pluginId, int level) {
  static const int sizes[][2] = {{640, 480}, {1280, 720}, {1920, 1080}};
  if (level < 1 || level > 3) return false;
  const int w = sizes[level - 1][0];
  const int h = sizes[level - 1][1];
  {
    std::lock_guard lock(state().mutex);
    const auto found = state().feeds.find(pluginId);
    if (found != state().feeds.end()) {
      found->second->width = w;
      found->second->height = h;
    }
  }
  postCameraEvent(pluginId, 3, QJsonArray{QJsonObject{{u"h"_s, w}, {u"l"_s, h}}});
  return true;
}

uint64_t CameraFeeds::frames(uint32_t pluginId) {
  std::lock_guard lock(state().mutex);
  const auto found = state().feeds.find(pluginId);
  return found == state().feeds.end() ? 0 : found->second->frames;
}

}  // namespace vn::core_standin
