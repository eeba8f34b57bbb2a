#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "call_log.h"
#include "vn_native_api.h"

namespace vn::core_standin {

class ControlServer;

// Control commands served by parts of the stand-in that live in the library itself (the real
// file transfers' "file"), registered when it loads; a handler answers an error text or "".
using ExtraCommand = std::function<QString(const QJsonObject& command)>;
QHash<QString, ExtraCommand>& extraCommands();

// The stand-in core's state, one per process. With VN_CORE_STANDIN_DIR set at load it writes
// core-<pid>.log there and serves core-<pid>.sock. Every input a function receives is copied.
// VN_CORE_STANDIN_PROPERTIES ({"<fn>": {"<number>": <answer>}}) gives property answers from the
// start, as the "property" command would.
//
// Control protocol: one JSON object per line, one answer line each, {"ok":true} or
// {"error": text}; a malformed line gets an error and the stand-in goes on.
//   {"cmd":"post", "header":{"scope","type","id","reserved","args":[...]} | "header_hex":"..",
//    "element0":"bytes"|"address"|"text"|"none", "text0":"..", "payload":[...]}
//       posts one message from the control thread to the port given at init (see MessageBuilder);
//       an "address" header stays valid until uninit.
//   {"cmd":"event", "feature":"camera"|"cmd"|"ssh"|"rdp"|"usbip"|"file", "name":"<listener method>",
//    "id":<plug-in id>, "args":[integers, two to a header argument], "text":".." | "texts":[..]}
//       posts the feature scope's event by its listener method's name.
//   {"cmd":"file", "rate":N} | {"cmd":"file", "fail":..}  the real transfers (see FileTransfers).
//   {"cmd":"answer", "fn":"<symbol>", "results":[...]}  queues the next results of a function.
//   {"cmd":"property", "fn":"<symbol>", "number":N, "value":..}  answers every read of property N
//       by that function with the value (the property functions' forms); a null value drops it.
//       A session's start reads many numbers, which one queue per function cannot tell apart.
//   {"cmd":"scenario", "fn", ...}  adds a scenario rule (see ScenarioRules); the file that
//       VN_CORE_STANDIN_SCENARIOS names at load holds rules too, one JSON object a line.
//   {"cmd":"portforward-counter", "target":"host:port", "send":N, "recv":N}  sets the byte counters
//       a port-forward channel of that target reports (0 for a target never set).
//   {"cmd":"release"}  lets the calls a "hold" rule keeps waiting return.
//   {"cmd":"clear-scenarios"}  drops every rule.
//   {"cmd":"quit"}  stops serving the socket.
// Call log: one line per call, {"fn", "args" (exact values; null for a null pointer; records as
// objects of their fields), "ret", "main_thread"}; secrets only as CallLog::secret().
class StandinCore final {
 public:
  static StandinCore& instance();
  ~StandinCore();

  CallLog& log() { return _log; }

  // The next scripted result of `fn`, taken from the queue that "answer" filled; `fallback` when
  // the queue is empty.
  QJsonValue nextResult(const QString& fn, const QJsonValue& fallback);
  void scriptResults(const QString& fn, const QJsonArray& results);
  // The value that "property" set for number `number` of `fn`; undefined when none.
  QJsonValue propertyAnswer(const QString& fn, qint64 number) const;

  // init/uninit: the port messages are posted to and the table to post through.
  void attach(void* apiData, qint64 port);
  void detach();
  // Posts a built "post" command from the calling (core) thread. Returns an error text or empty.
  QString post(const QJsonObject& command);

  // Copies of what the runtime functions were given.
  void setEnv(const QString& key, const QString& value);
  std::optional<QString> env(const QString& key) const;
  void setIniPath(const QString& path);

  // The port-forward byte counters of a channel target; `send` picks the send counter.
  qint64 portForwardCounter(const QString& target, bool send) const;

  // Handles one line of the control protocol and returns the answer line.
  QByteArray handleCommand(const QByteArray& line, bool* quit);

 private:
  StandinCore();

  mutable std::mutex _mutex;
  CallLog _log;
  QHash<QString, std::deque<QJsonValue>> _scripted;
  QHash<QString, QHash<qint64, QJsonValue>> _propertyAnswers;
  const VnNativeApi* _api = nullptr;
  qint64 _port = 0;
  std::deque<QByteArray> _keptHeaders;
  QHash<QString, QString> _env;
  QString _iniPath;
  QHash<QString, std::pair<qint64, qint64>> _portForwardCounters;
  std::unique_ptr<ControlServer> _server;
};

}  // namespace vn::core_standin
