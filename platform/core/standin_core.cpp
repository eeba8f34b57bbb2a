#include "standin_core.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <unistd.h>

#include <cstdio>

#include "control_server.h"
#include "message_builder.h"
#include "scenario_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

// Compact JSON contains no line breaks, so the added newline is the only one and each answer stays
// a single line.
QByteArray answerLine(const QJsonObject& answer) {
  return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray errorLine(const QString& text) { return answerLine(QJsonObject{{u"error"_s, text}}); }

const QByteArray kOkLine = QByteArrayLiteral("{\"ok\":true}\n");

}  // namespace

// The function-local static is built on first use, so code that registers a command during static
// initialisation finds it ready whatever the order of the source files.
QHash<QString, ExtraCommand>& extraCommands() {
  static QHash<QString, ExtraCommand> commands;
  return commands;
}

StandinCore& StandinCore::instance() {
  static StandinCore core;
  return core;
}

StandinCore::StandinCore() {
  const QByteArray scenarios = qgetenv("VN_CORE_STANDIN_SCENARIOS");
  if (!scenarios.isEmpty()) {
    const QString error = ScenarioRules::instance().loadFile(QString::fromLocal8Bit(scenarios));
    if (!error.isEmpty()) {
      // A bad scenario file is only reported; rules read before the bad line stay and construction
      // goes on.
      std::fprintf(stderr, "[core standin] %s\n", error.toUtf8().constData());
    }
  }
  // Property answers a session reads as it starts, before a test could reach the control socket:
  // {"<fn>": {"<number>": <answer>}}, as the "property" command takes them.
  const QJsonObject properties = QJsonDocument::fromJson(qgetenv("VN_CORE_STANDIN_PROPERTIES")).object();
  // Filled without the mutex, since the control server starts only at the end of this constructor.
  for (auto fn = properties.begin(); fn != properties.end(); ++fn) {
    const QJsonObject numbers = fn.value().toObject();
    for (auto number = numbers.begin(); number != numbers.end(); ++number) {
      bool valid = false;
      const qint64 key = number.key().toLongLong(&valid);
      // JSON keys are text, so "12" becomes number 12 and a key that is not an integer is skipped.
      if (valid) _propertyAnswers[fn.key()].insert(key, number.value());
    }
  }
  const QByteArray dir = qgetenv("VN_CORE_STANDIN_DIR");
  // Without a directory there is neither log file nor socket, but the rules and answers loaded
  // above still apply.
  if (dir.isEmpty()) {
    return;
  }
  // The process id keeps processes that share a directory apart: /tmp/x and pid 42 give
  // /tmp/x/core-42.log and /tmp/x/core-42.sock.
  const QString base = QString::fromLocal8Bit(dir) + u"/core-"_s + QString::number(::getpid());
  _log.open(base + u".log"_s);
  _server = std::make_unique<ControlServer>(base + u".sock"_s,
                                            [this](const QByteArray& line, bool* quit) {
                                              return handleCommand(line, quit);
                                            });
  // Started last, because a command may arrive at once and needs the members above in place.
  _server->start();
}

StandinCore::~StandinCore() {
  if (_server) {
    // The server's callback uses `this`, so it is stopped before any member is destroyed.
    _server->stop();
  }
}

// Looks up and removes under one lock, so two threads never take the same queued entry. After
// results [1, 2] are scripted, three calls give 1, 2 and then the fallback.
QJsonValue StandinCore::nextResult(const QString& fn, const QJsonValue& fallback) {
  std::lock_guard lock(_mutex);
  auto it = _scripted.find(fn);
  if (it == _scripted.end() || it->empty()) {
    return fallback;
  }
  QJsonValue result = it->front();
  it->pop_front();
  return result;
}

void StandinCore::scriptResults(const QString& fn, const QJsonArray& results) {
  std::lock_guard lock(_mutex);
  // New results go behind those still waiting; nothing already queued is replaced.
  auto& queue = _scripted[fn];
  for (const QJsonValue& result : results) {
    queue.push_back(result);
  }
}

// Unlike a queued result, the answer stays in place and serves repeated reads.
QJsonValue StandinCore::propertyAnswer(const QString& fn, qint64 number) const {
  std::lock_guard lock(_mutex);
  const auto it = _propertyAnswers.constFind(fn);
  if (it == _propertyAnswers.cend()) return QJsonValue(QJsonValue::Undefined);
  return it->value(number, QJsonValue(QJsonValue::Undefined));
}

void StandinCore::attach(void* apiData, qint64 port) {
  const VnNativeApi* api = nullptr;
  const bool ok = vn_native_api_init(apiData, &api) == VN_NATIVE_API_OK;
  std::lock_guard lock(_mutex);
  // A failed init leaves the table null, so post reports "core not initialised" until a later
  // attach succeeds.
  _api = ok ? api : nullptr;
  _port = port;
}

void StandinCore::detach() {
  std::lock_guard lock(_mutex);
  _api = nullptr;
  _port = 0;
  // Ends the life of the header copies whose addresses were handed out with earlier messages.
  _keptHeaders.clear();
}

// The lock is held from the check to the send, so detach cannot clear the table or free a kept
// header while a message is being built or posted.
QString StandinCore::post(const QJsonObject& command) {
  std::lock_guard lock(_mutex);
  if (_api == nullptr) {
    return u"core not initialised"_s;
  }
  std::unique_ptr<PostedMessage> message;
  try {
    message = MessageBuilder::build(command, [this](const QByteArray& header) -> const void* {
      // The message may carry the address of this copy, so it must outlive the call. Appending to
      // a deque does not move the elements already there, and earlier addresses stay valid. This
      // runs with the mutex already held.
      _keptHeaders.push_back(header);
      return _keptHeaders.back().constData();
    });
  } catch (const CommandError& error) {
    return QString::fromUtf8(error.what());
  }
  if (!_api->post(_port, message->value())) {
    return u"post refused by the port"_s;
  }
  return QString();
}

void StandinCore::setEnv(const QString& key, const QString& value) {
  std::lock_guard lock(_mutex);
  _env.insert(key, value);
}

// The optional tells a key that was never set from one set to an empty text.
std::optional<QString> StandinCore::env(const QString& key) const {
  std::lock_guard lock(_mutex);
  const auto it = _env.constFind(key);
  if (it == _env.constEnd()) {
    return std::nullopt;
  }
  return *it;
}

void StandinCore::setIniPath(const QString& path) {
  std::lock_guard lock(_mutex);
  _iniPath = path;
}

qint64 StandinCore::portForwardCounter(const QString& target, bool send) const {
  std::lock_guard lock(_mutex);
  const auto it = _portForwardCounters.constFind(target);
  if (it == _portForwardCounters.constEnd()) {
    return 0;
  }
  // The pair is stored as (send, recv), in the order the "portforward-counter" command inserts it.
  return send ? it->first : it->second;
}

namespace {

// One table row: a feature and a method name, and the scope and type numbers that go into the
// header.
struct FeatureEvent {
  const char* feature;
  const char* name;
  int scope;
  int type;
};

// The events of each feature's scope by the listener method they reach.
constexpr FeatureEvent kFeatureEvents[] = {
    {"ssh", "onPluginConnected", 4, 1},      {"ssh", "onPluginDisconnected", 4, 2},
    {"ssh", "onNotifyEvent", 4, 3},          {"cmd", "onPluginConnected", 5, 1},
    {"cmd", "onPluginDisconnected", 5, 2},   {"cmd", "onConsoleClose", 5, 3},
    {"cmd", "onChangeSize", 5, 4},           {"cmd", "onChangeScreenBuffer", 5, 5},
    {"cmd", "onChangeCursor", 5, 6},         {"usbip", "OnDeviceStatus", 6, 1},
    {"usbip", "OnDeviceListChanged", 6, 2},  {"usbip", "OnDevicePerf", 6, 3},
    {"camera", "onReceiveCameraList", 7, 1}, {"camera", "onOperation", 7, 2},
    {"camera", "onImageSize", 7, 3},         {"camera", "onRender", 7, 4},
    {"camera", "onReceiveEncodeData", 7, 5}, {"camera", "onReceiveConfig", 7, 6},
    {"camera", "onReceiveCameraParam", 7, 7}, {"camera", "onNoResolutionInfo", 7, 8},
    {"camera", "onConnectCount", 7, 9},      {"camera", "onStatusChanged", 7, 10},
    {"rdp", "ConnectRdp", 8, 1},             {"rdp", "DisConnectRdp", 8, 2},
    {"rdp", "InjectSas", 8, 3},              {"rdp", "EnableFullScreen", 8, 4},
    {"rdp", "OnConnectChannel", 8, 5},
    {"file", "onPluginRun", 3, 1},           {"file", "onEunmRemoteFile", 3, 2},
    {"file", "onDeleteRemoteFile", 3, 3},    {"file", "onCreateRemoteFile", 3, 4},
    {"file", "onRenameRemoteFile", 3, 5},    {"file", "onFileTransfered", 3, 6},
    {"file", "onFileTransfering", 3, 7},     {"file", "onQueueTransfered", 3, 8},
};

// The "post" command of a named event: integer arguments go two to a header argument (h, l),
// a text as the message's payload.
std::optional<QJsonObject> namedEventPost(const QJsonObject& command) {
  const QString feature = command.value("feature"_L1).toString();
  const QString name = command.value("name"_L1).toString();
  for (const FeatureEvent& event : kFeatureEvents) {
    // Both names must match, since "onPluginConnected", for one, appears under "ssh" and "cmd"
    // with different scopes.
    if (feature != QLatin1StringView(event.feature) || name != QLatin1StringView(event.name)) {
      continue;
    }
    const QJsonArray values = command.value("args"_L1).toArray();
    QJsonArray args;
    // An odd count is padded: reading past the end gives 0, so [7, 8, 9] becomes {h:7,l:8},
    // {h:9,l:0}.
    for (qsizetype i = 0; i < values.size(); i += 2) {
      args.append(QJsonObject{{u"h"_s, values.at(i).toInteger()}, {u"l"_s, values.at(i + 1).toInteger()}});
    }
    QJsonObject post{{u"cmd"_s, u"post"_s},
                     {u"header"_s, QJsonObject{{u"scope"_s, event.scope},
                                               {u"type"_s, event.type},
                                               {u"id"_s, command.value("id"_L1).toInteger()},
                                               {u"reserved"_s, 0},
                                               {u"args"_s, args}}}};
    if (command.value("text"_L1).isString()) {
      post.insert(u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, command.value("text"_L1)}}});
    }
    // A rename carries two paths.
    if (command.value("texts"_L1).isArray()) {
      QJsonArray payload;
      for (const QJsonValue& text : command.value("texts"_L1).toArray()) payload.append(QJsonObject{{u"text"_s, text}});
      // Replaces the payload set from "text" when a command carries both.
      post.insert(u"payload"_s, payload);
    }
    return post;
  }
  return std::nullopt;
}

}  // namespace

// Runs without holding the mutex, as post and scriptResults lock it themselves. `quit` is only
// ever set to true here, so the caller must initialise it.
QByteArray StandinCore::handleCommand(const QByteArray& line, bool* quit) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    return errorLine(u"malformed command: not a JSON object"_s);
  }
  const QJsonObject command = document.object();
  const QString cmd = command.value("cmd"_L1).toString();
  if (cmd == u"post"_s) {
    const QString error = post(command);
    return error.isEmpty() ? kOkLine : errorLine(error);
  }
  if (cmd == u"event"_s) {
    const std::optional<QJsonObject> named = namedEventPost(command);
    if (!named) {
      return errorLine(u"event needs a known \"feature\" and \"name\""_s);
    }
    const QString error = post(*named);
    return error.isEmpty() ? kOkLine : errorLine(error);
  }
  // Looked up after "post" and "event" but before the other built-in commands, so a registered
  // name takes precedence over those below.
  if (const auto extra = extraCommands().constFind(cmd); extra != extraCommands().cend()) {
    const QString error = (*extra)(command);
    return error.isEmpty() ? kOkLine : errorLine(error);
  }
  if (cmd == u"answer"_s) {
    const QString fn = command.value("fn"_L1).toString();
    if (fn.isEmpty() || !command.value("results"_L1).isArray()) {
      return errorLine(u"answer needs \"fn\" and a list \"results\""_s);
    }
    scriptResults(fn, command.value("results"_L1).toArray());
    return kOkLine;
  }
  if (cmd == u"property"_s) {
    const QString fn = command.value("fn"_L1).toString();
    const QJsonValue number = command.value("number"_L1);
    if (fn.isEmpty() || !number.isDouble()) {
      return errorLine(u"property needs \"fn\" and a \"number\""_s);
    }
    // The branch edits the map itself and so takes the lock itself; returning releases it.
    std::lock_guard lock(_mutex);
    const QJsonValue value = command.value("value"_L1);
    if (value.isNull() || value.isUndefined()) {
      _propertyAnswers[fn].remove(number.toInteger());
    } else {
      _propertyAnswers[fn].insert(number.toInteger(), value);
    }
    return kOkLine;
  }
  if (cmd == u"scenario"_s) {
    // The whole command is passed on, since its fields are those of a rule line and add does not
    // look at "cmd".
    const QString error = ScenarioRules::instance().add(command);
    return error.isEmpty() ? kOkLine : errorLine(error);
  }
  if (cmd == u"portforward-counter"_s) {
    const QString target = command.value("target"_L1).toString();
    if (target.isEmpty()) {
      return errorLine(u"portforward-counter needs a \"target\""_s);
    }
    std::lock_guard lock(_mutex);
    // Replaces both counters at once: a command with only "send":5 sets recv to 0.
    _portForwardCounters.insert(target, {command.value("send"_L1).toInteger(), command.value("recv"_L1).toInteger()});
    return kOkLine;
  }
  if (cmd == u"release"_s) {
    ScenarioRules::instance().release();
    return kOkLine;
  }
  if (cmd == u"clear-scenarios"_s) {
    // Only empties the rule list; calls already held keep waiting until "release".
    ScenarioRules::instance().clear();
    return kOkLine;
  }
  if (cmd == u"quit"_s) {
    *quit = true;
    return kOkLine;
  }
  return errorLine(u"unknown command: "_s + cmd);
}

}  // namespace vn::core_standin
