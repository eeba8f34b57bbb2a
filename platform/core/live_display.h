#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace vn::core_standin {

class LiveInput;

// The desktop features that show the demo's live display (see live_session.h): one per plug-in
// whose connect session carries the live mark. Connecting reaches the display (or ends the
// feature with a connection error); binding a view starts its capture thread, unbinding or
// disconnecting ends it; a display that dies while a view is bound ends the feature with one
// line on standard error naming the display. Hosts without the mark never come here.
class LiveDisplays final {
 public:
  static LiveDisplays& instance();

  static bool isLiveSession(const char* session);

  // The timed posts that start a live desktop of `plugin`.
  QList<std::pair<qint64, QJsonObject>> connect(uint32_t plugin);
  void disconnect(uint32_t plugin);
  bool isLive(uint32_t plugin) const;
  // The plug-in's input, none for a plug-in that is not live or whose display was lost.
  std::shared_ptr<LiveInput> input(uint32_t plugin) const;
  // False when the plug-in is not live (the caller then paints its scripted picture).
  bool bind(uint32_t plugin, const char* viewId, uint32_t channel);
  bool unbind(uint32_t plugin);

  // The clipboard both ways, text only, through the display's CLIPBOARD selection: the app's
  // clipboard text onto the display (send: the pointer entered the remote screen, "trydraw"), the
  // display's onto the app's (fetch: the pointer left it, "tryset"). Each runs on a worker of the
  // plug-in, as the core answers at once; each way can be switched off. False when the plug-in is
  // not live or that way is off.
  bool sendClipboard(uint32_t plugin);
  bool fetchClipboard(uint32_t plugin);
  bool allowClipboard(uint32_t plugin, bool toRemote, bool text);

 private:
  struct Session;
  LiveDisplays() = default;
  std::shared_ptr<Session> session(uint32_t plugin) const;

  // One console line per outage of a display: a lost display, and the reconnects that find it
  // still missing, are told once until a connect reaches it again.
  bool firstReportOfOutage(const QByteArray& display);

  mutable std::mutex _mutex;
  std::map<uint32_t, std::shared_ptr<Session>> _sessions;
  std::set<QByteArray> _displaysDown;
};

}  // namespace vn::core_standin
