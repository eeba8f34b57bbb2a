#include "file_drag_native.h"

#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include "event_channel.h"
#include "file_drag_x11.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::file_drag {
namespace {

const QString kSide = u"file_drag"_s;

struct State {
  bool installed = false;
  bool enabled = true;
  bool dragging = false;
  std::optional<vn::toolkit::EventSink> sink;
  std::unique_ptr<X11DragWatcher> watcher;
};

State& state() {
  static State instance;
  return instance;
}

QString channelName() { return QString::fromUtf16(kFileDragChannel); }

void record(const QString& method, const QJsonObject& arguments = {}) {
  tapRecord(kSide, QJsonObject{{u"channel"_s, channelName()}, {u"method"_s, method}, {u"arguments"_s, arguments}});
}

// The desktop is watched only while someone listens and the facility is on.
void followState() {
  State& s = state();
  const bool wanted = s.installed && s.enabled && s.sink.has_value();
  if (wanted && !s.watcher) {
    s.watcher = X11DragWatcher::create([](bool dragging) { reportDrag(dragging); });
  } else if (!wanted) {
    s.watcher.reset();
  }
}

}  // namespace

void install() {
  State& s = state();
  if (s.installed) return;
  s.installed = true;
  vn::toolkit::StreamHandler handler;
  handler.onListen = [](const QVariant&, vn::toolkit::EventSink sink) -> std::optional<vn::toolkit::PlatformException> {
    record(u"listen"_s);
    state().sink = std::move(sink);
    followState();
    return std::nullopt;
  };
  handler.onCancel = [](const QVariant&) -> std::optional<vn::toolkit::PlatformException> {
    record(u"cancel"_s);
    state().sink.reset();
    state().dragging = false;
    followState();
    return std::nullopt;
  };
  vn::toolkit::EventChannel(channelName()).setStreamHandler(std::move(handler));
  tapInstalled(kSide);
}

void uninstall() {
  State& s = state();
  if (!s.installed) return;
  vn::toolkit::EventChannel(channelName()).setStreamHandler({});
  s.installed = false;
  s.sink.reset();
  s.dragging = false;
  s.enabled = true;
  followState();
  tapUninstalled(kSide);
}

void setEnabled(bool enabled) {
  State& s = state();
  record(u"setEnabled"_s, QJsonObject{{u"enabled"_s, enabled}});
  s.enabled = enabled;
  if (!enabled) s.dragging = false;
  followState();
}

bool isEnabled() { return state().enabled; }

bool isListened() { return state().sink.has_value(); }

void reportDrag(bool dragging, double scaleFactor) {
  State& s = state();
  if (!s.installed || !s.enabled || !s.sink || dragging == s.dragging) return;
  s.dragging = dragging;
  const int event = dragging ? 1 : 0;
  const double scale = scaleFactor > 0 ? scaleFactor : 1.0;
  tapRecord(kSide, QJsonObject{{u"event"_s, u"raise"_s},
                               {u"channel"_s, channelName()},
                               {u"payload"_s, QJsonObject{{u"event"_s, event}, {u"scaleFactor"_s, scale}}}});
  if (!s.sink->success(QVariantMap{{u"event"_s, event}, {u"scaleFactor"_s, scale}})) s.sink.reset();
}

}  // namespace vn::plugins::file_drag
