#include "session_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textAt(const QCborMap& map, const QString& group, const QString& key) {
  const QCborValue value = map.value(group).toMap().value(key);
  return value.isString() ? value.toString() : QString();
}

}  // namespace

SessionHost SessionHost::toClassOfMap(const std::optional<QString>& fastCode,
                                      const std::optional<QCborMap>& map) {
  SessionHost host;
  if (map) {
    host._map = *map;
  } else if (fastCode) {
    host._map.insert(u"state"_s, QCborMap{{u"fastcode"_s, *fastCode}});
  }
  return host;
}

QString SessionHost::remoteId() const {
  // The host cache's form names it "remote_id"; the short forms built here, "remoteId".
  for (const QString& key : {u"remoteId"_s, u"remote_id"_s}) {
    const QCborValue id = _map.value(key);
    if (id.isString() && !id.toString().isEmpty()) return id.toString();
  }
  const QString code = fastcode();
  return code.isEmpty() ? QString() : u"k"_s + code;
}

QString SessionHost::name() const { return textAt(_map, u"info"_s, u"name"_s); }

QString SessionHost::description() const {
  const QString text = textAt(_map, u"info"_s, u"description"_s);
  return text.isEmpty() ? textAt(_map, u"state"_s, u"memo"_s) : text;
}

QString SessionHost::fastcode() const {
  for (const QString& group : {u"online"_s, u"state"_s, u"fcStateInfo"_s}) {
    const QString code = textAt(_map, group, u"fastcode"_s);
    if (!code.isEmpty()) return code;
  }
  return {};
}

// The host cache's form always writes "state" (empty when none) and keeps the partner-ID state
// under "fcStateInfo"; the short form of a host known by its partner ID alone has only "state".
bool SessionHost::hasFastcodeState() const {
  if (!_map.value(u"fcStateInfo"_s).toMap().isEmpty()) return true;
  if (_map.contains(u"remote_id"_s)) return false;
  return _map.value(u"state"_s).isMap();
}

QString SessionHost::expressPlatform() const {
  const QString os = textAt(_map, u"info"_s, u"os"_s).toLower();
  return os.isEmpty() ? u"windows"_s : os;
}

bool SessionHost::isMobile() const {
  const QString platform = expressPlatform();
  return platform == u"ios"_s || platform == u"android"_s;
}
