// vn-ble-standin: the demo stack's Bluetooth radio. It plays the adapter, the Bluetooth
// permission and three of the maker's devices (a write characteristic ff01, a notify
// characteristic ff02, the device side of the framed link) and answers "get_dev_info",
// "get_usr_conf" and "set_client_init". The app reaches it through the socket that
// VN_BLE_STANDIN names; vn-ble-ctl drives it through "<socket>.ctl". Every frame is logged with
// its direction and time; a frame of a message carrying a password is logged only as its digest.
// With --backend-control the J7's "cellwork" is valid once the back end has its card activated,
// and "set_client_init" reports the settings to the back end, whose simulator then has the
// device online when they are its own.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Simulates the radio as a single-threaded object on the Qt event loop, with two line-based JSON
// sockets: one for the app, one for controls. App requests go through onRequest; a "write" feeds a
// frame to onAppFrame, which joins fragments and hands the message to onAppMessage, and reply cuts
// the answer into notify frames. Control commands change the shared Controls, which the app side
// reads at its next step, so a fault must be set before the reply it should spoil. Events go to
// the app connection accepted last, and delayed work finds its device again by remoteId.
const QString kService = u"0000ffff-0000-1000-8000-00805f9b34fb"_s;
const QString kWrite = u"0000ff01-0000-1000-8000-00805f9b34fb"_s;
const QString kNotify = u"0000ff02-0000-1000-8000-00805f9b34fb"_s;

// The identity fields are set once in Standin's constructor; the link fields are reset when a
// connection completes.
struct Device {
  QString remoteId;
  QString name;
  QString sn;
  QString prodId;
  bool cellular = false;
  QString iccid;
  // Link state of the current connection.
  bool connected = false;
  // Sequence number of the last frame sent to the app; -1 makes the first frame of a connection
  // number 0.
  int sendSequence = -1;
  // JSON text gathered from the app's fragments so far, without headers and length prefixes.
  QByteArray partial;
  // The raw frames of the message being gathered, held back from the log until it is known whether
  // the message carries a password.
  QList<QByteArray> partialFrames;
};

struct Controls {
  // Reported on connect and by "requestMtu"; reply() also derives its frame size from it.
  int mtu = 185;
  bool emptyName = false;
  bool lastSeenOld = false;
  bool silence = false;
  QString silentTo;  // a function whose replies never come
  bool noFf = false;
  bool noService = false;
  bool connectNever = false;
  QString adapter = u"on"_s;
  QString permission = u"granted"_s;
  // Taken and cleared by the next call of reply(), whichever device or function that call serves.
  QString fault;  // one-shot fault of the next reply
  // Sent as a single byte in an error frame, so just the low 8 bits survive: 300 would go out as
  // 44.
  int errorCode = 0;
};

class Standin final : public QObject {
 public:
  Standin(const QString& socketPath, const QString& logPath, const QString& backendControl)
      : _logPath(logPath), _backendControl(backendControl) {
    auto make = [](QString id, QString name, QString sn, QString prod, bool cellular, QString iccid) {
      Device d;
      d.remoteId = std::move(id);
      d.name = std::move(name);
      d.sn = std::move(sn);
      d.prodId = std::move(prod);
      d.cellular = cellular;
      d.iccid = std::move(iccid);
      return d;
    };
    _devices = {make(u"C0:4E:30:00:72:01"_s, u"J7-V2-J7AB00007201"_s, u"J7AB00007201"_s, u"J7"_s, true, u"89860000000000007201"_s),
                make(u"C0:4E:30:00:72:02"_s, u"H6-H6SC00007202"_s, u"H6SC00007202"_s, u"H6"_s, false, {}),
                make(u"C0:4E:30:00:72:03"_s, u"J9Pro-J9PR00007203"_s, u"J9PR00007203"_s, u"J9Pro"_s, false, {})};
    // A socket file left by an earlier run that did not end cleanly would make listen() fail, so
    // both names are cleared first.
    QLocalServer::removeServer(socketPath);
    QLocalServer::removeServer(socketPath + u".ctl"_s);
    // The access option must be set before listen() to take effect; it limits both sockets to the
    // current user.
    _app.setSocketOptions(QLocalServer::UserAccessOption);
    _ctl.setSocketOptions(QLocalServer::UserAccessOption);
    if (!_app.listen(socketPath) || !_ctl.listen(socketPath + u".ctl"_s)) {
      std::fprintf(stderr, "vn-ble-standin: cannot listen on %s\n", qPrintable(socketPath));
      std::exit(2);
    }
    QObject::connect(&_app, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* socket = _app.nextPendingConnection()) {
        // A newer app connection takes over the events from here on. Requests from an older one
        // are still answered on its own socket, since readLines gets the socket it reads from.
        _peer = socket;
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket, false); });
      }
    });
    QObject::connect(&_ctl, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* socket = _ctl.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket, true); });
      }
    });
    _scanTimer.setInterval(1000);
    QObject::connect(&_scanTimer, &QTimer::timeout, this, [this] { reportScan(); });
    log({{u"kind"_s, u"start"_s}});
  }

 private:
  void log(QJsonObject entry) {
    entry.insert(u"t"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    QFile file(_logPath);
    if (!_logPath.isEmpty() && file.open(QIODevice::Append)) {
      file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }
  }

  // A secret frame is logged as the SHA-256 of its raw bytes, header included, so a frame known
  // elsewhere can still be matched against the log.
  void logFrame(const QString& direction, const QString& remoteId, const QByteArray& frame, bool secret) {
    log({{u"kind"_s, u"frame"_s},
         {u"dir"_s, direction},
         {u"remoteId"_s, remoteId},
         {u"hex"_s, secret ? u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(frame, QCryptographicHash::Sha256).toHex())
                           : QString::fromLatin1(frame.toHex())}});
  }

  // Handles whole lines only; an unfinished one stays in the socket's buffer until readyRead fires
  // again. A line that is not a JSON object becomes an empty object and is refused as an unknown
  // device or command. Events sent while a request is handled are written before its answer.
  void readLines(QLocalSocket* socket, bool control) {
    while (socket->canReadLine()) {
      const QJsonObject message = QJsonDocument::fromJson(socket->readLine()).object();
      const QJsonObject answer = control ? onControl(message) : onRequest(message);
      socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
      socket->flush();
    }
  }

  // Sends an event to the current app connection. With no app connected the event is lost, not
  // queued.
  void send(const QJsonObject& message) {
    if (_peer) {
      _peer->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
      _peer->flush();
    }
  }

  // Returns a pointer into _devices, or null for an unknown id. The list keeps its size after the
  // constructor, so the pointer stays valid.
  Device* device(const QString& remoteId) {
    for (Device& d : _devices) {
      if (d.remoteId == remoteId) return &d;
    }
    return nullptr;
  }

  void reportScan() {
    // The timer may still tick while the adapter is off, and the delayed first report may come
    // after a switch-off; neither then reports a device.
    if (_c.adapter != u"on"_s) return;
    QJsonArray results;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const Device& d : std::as_const(_devices)) {
      const bool j7 = d.prodId == u"J7"_s;
      results.append(QJsonObject{{u"remoteId"_s, d.remoteId},
                                 {u"platformName"_s, j7 && _c.emptyName ? QString() : d.name},
                                 {u"advertisedName"_s, d.name},
                                 {u"lastSeenMs"_s, double(j7 && _c.lastSeenOld ? now - 20'000 : now)},
                                 {u"rssi"_s, -60}});
    }
    send({{u"event"_s, u"scan"_s}, {u"results"_s, results}});
  }

  // Also called when no scan is running; the "scanning": false event is sent then too.
  void stopScan() {
    _scanTimer.stop();
    _scanEnd.stop();
    send({{u"event"_s, u"scanning"_s}, {u"scanning"_s, false}});
  }

  // Answers one app request, echoing its "id" so that the app can match the two. The order of the
  // checks matters: adapter, permission and scan operations need no device, "connect" and
  // "disconnect" need a known one, and everything below them needs a connected one.
  QJsonObject onRequest(const QJsonObject& request) {
    const QString op = request.value(u"op"_s).toString();
    const QString id = request.value(u"remoteId"_s).toString();
    log({{u"kind"_s, u"call"_s}, {u"op"_s, op}, {u"remoteId"_s, id}});
    QJsonObject ok{{u"id"_s, request.value(u"id"_s)}, {u"ok"_s, true}};
    auto fail = [&request](const QString& error) {
      return QJsonObject{{u"id"_s, request.value(u"id"_s)}, {u"ok"_s, false}, {u"error"_s, error}};
    };
    if (op == u"hello"_s) {
      ok.insert(u"adapter"_s, _c.adapter);
      ok.insert(u"supported"_s, true);
      return ok;
    }
    if (op == u"permission"_s || op == u"requestPermission"_s) {
      ok.insert(u"status"_s, _c.permission);
      return ok;
    }
    if (op == u"rationale"_s) {
      // A rationale is offered for "denied" alone; "permanentlyDenied" and the other states give
      // false.
      ok.insert(u"rationale"_s, _c.permission == u"denied"_s);
      return ok;
    }
    if (op == u"openSettings"_s) {
      ok.insert(u"opened"_s, true);
      return ok;
    }
    if (op == u"turnOn"_s) {
      setAdapter(u"on"_s);
      return ok;
    }
    if (op == u"scan"_s) {
      if (_c.adapter != u"on"_s) return fail(u"adapter off"_s);
      send({{u"event"_s, u"scanning"_s}, {u"scanning"_s, true}});
      // The first results come after 50 ms, thus after this request's answer; the repeating timer
      // adds a report each second.
      QTimer::singleShot(50, this, [this] { reportScan(); });
      _scanTimer.start();
      _scanEnd.setSingleShot(true);
      // _scanEnd is reused for every scan. Without dropping the earlier connection, a second scan
      // would call stopScan twice at its end, a third one three times.
      _scanEnd.disconnect();
      QObject::connect(&_scanEnd, &QTimer::timeout, this, [this] { stopScan(); });
      // Restarting the timer replaces the end of a scan already running. The clamp keeps the value
      // within 0 ms to one hour before the cast to int; a missing timeout counts as 0 and ends the
      // scan at the next pass of the event loop.
      _scanEnd.start(int(std::clamp(request.value(u"timeoutMs"_s).toDouble(), 0.0, 3'600'000.0)));
      return ok;
    }
    if (op == u"stopScan"_s) {
      stopScan();
      return ok;
    }
    Device* d = device(id);
    if (d == nullptr) return fail(u"unknown device"_s);
    if (op == u"connect"_s) {
      send({{u"event"_s, u"connection"_s}, {u"remoteId"_s, id}, {u"state"_s, u"connecting"_s}});
      // With connectNever set the request still succeeds and "connecting" is reported, but
      // "connected" never follows, which lets the app run into its own timeout.
      if (!_c.connectNever) {
        // The delay puts "connected" after the answer to the request. The link state is reset
        // here, so half a message from an earlier connection can't mix with the new one and
        // numbering restarts at 0.
        QTimer::singleShot(50, this, [this, id] {
          if (Device* dev = device(id)) {
            dev->connected = true;
            dev->sendSequence = -1;
            dev->partial.clear();
            dev->partialFrames.clear();
            send({{u"event"_s, u"connection"_s}, {u"remoteId"_s, id}, {u"state"_s, u"connected"_s}, {u"mtu"_s, _c.mtu}});
          }
        });
      }
      return ok;
    }
    if (op == u"disconnect"_s) {
      d->connected = false;
      send({{u"event"_s, u"connection"_s}, {u"remoteId"_s, id}, {u"state"_s, u"disconnected"_s}});
      return ok;
    }
    if (!d->connected) return fail(u"device not connected"_s);
    if (op == u"services"_s) {
      // The first service is present under every setting, so with noService the app still gets a
      // list, just not the one it needs.
      QJsonArray services;
      services.append(QJsonObject{{u"uuid"_s, u"00001800-0000-1000-8000-00805f9b34fb"_s},
                                  {u"characteristics"_s, QJsonArray{QJsonObject{{u"uuid"_s, u"00002a00-0000-1000-8000-00805f9b34fb"_s}}}}});
      if (!_c.noService) {
        // With noFf the service keeps its shape, one writable and one notifying characteristic,
        // but under other UUIDs, so an app has to choose by properties instead of by ff01 and
        // ff02.
        const QString write = _c.noFf ? u"0000aa01-0000-1000-8000-00805f9b34fb"_s : kWrite;
        const QString notify = _c.noFf ? u"0000aa02-0000-1000-8000-00805f9b34fb"_s : kNotify;
        services.append(QJsonObject{
            {u"uuid"_s, _c.noFf ? u"0000aaaa-0000-1000-8000-00805f9b34fb"_s : kService},
            {u"characteristics"_s,
             QJsonArray{QJsonObject{{u"uuid"_s, write}, {u"write"_s, true}, {u"writeWithoutResponse"_s, true}},
                        QJsonObject{{u"uuid"_s, notify}, {u"notify"_s, true}}}}});
      }
      ok.insert(u"services"_s, services);
      return ok;
    }
    if (op == u"requestMtu"_s) {
      ok.insert(u"mtu"_s, _c.mtu);
      return ok;
    }
    if (op == u"notify"_s) {
      return ok;
    }
    if (op == u"write"_s) {
      // The frame arrives as hex text. Unless the back end has to be asked, the reply's notify
      // events are sent inside this call and so reach the app before the write is confirmed.
      onAppFrame(*d, QByteArray::fromHex(request.value(u"value"_s).toString().toLatin1()));
      return ok;
    }
    return fail(u"unknown op"_s);
  }

  // The device side of the framing: collects the app's fragments into one JSON message.
  void onAppFrame(Device& d, const QByteArray& frame) {
    // A frame has four header bytes: type, control flags, sequence number and payload length.
    // Anything shorter is ignored.
    if (frame.size() < 4) return;
    const int fc = quint8(frame.at(1));
    // The length byte decides how much counts as payload: bytes beyond it are cut off, and a frame
    // shorter than it promises yields what is there.
    const QByteArray payload = frame.mid(4, quint8(frame.at(3)));
    d.partialFrames.append(frame);
    // Flag 0x10 means more fragments follow. Such a payload starts with two length bytes, skipped
    // here; the last fragment, or a message in one frame, has neither the flag nor the prefix.
    if ((fc & 0x10) != 0) {
      d.partial += payload.mid(2);
      return;
    }
    const QByteArray message = d.partial + payload;
    // Tested on the joined message, because the word may be split between two fragments. If it is
    // present, all frames of the message are logged as digests, not just the one holding the
    // password.
    const bool secret = message.contains("\"password\"");
    for (const QByteArray& f : std::as_const(d.partialFrames)) logFrame(u"app->device"_s, d.remoteId, f, secret);
    // Must happen before the message is handled, so that the next frame starts a new message.
    d.partial.clear();
    d.partialFrames.clear();
    onAppMessage(d, QJsonDocument::fromJson(message).object());
  }

  // One command to the back end's control socket; `done` hears its answer (empty on failure).
  void askBackend(const QJsonObject& command, std::function<void(const QJsonObject&)> done) {
    if (_backendControl.isEmpty()) {
      done({});
      return;
    }
    auto* socket = new QLocalSocket(this);
    // Shared by every copy of finish. An answer, a socket error and the timeout can each come
    // after another one, for example when the back end closes after answering; the flag lets the
    // first win, so done runs once.
    auto finished = std::make_shared<bool>(false);
    auto finish = [socket, finished, done](const QJsonObject& answer) {
      if (*finished) return;
      *finished = true;
      // finish runs inside the socket's own signals, so deletion has to wait for the event loop.
      // Deleting the socket also ends the timer below, whose context it is.
      socket->deleteLater();
      done(answer);
    };
    QObject::connect(socket, &QLocalSocket::connected, socket,
                     [socket, command] { socket->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n'); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, finish] {
      if (socket->canReadLine()) finish(QJsonDocument::fromJson(socket->readLine()).object());
    });
    QObject::connect(socket, &QLocalSocket::errorOccurred, socket, [finish] { finish({}); });
    QTimer::singleShot(3000, socket, [finish] { finish({}); });
    // Called last, since connecting to a local socket can succeed or fail at once and the handlers
    // must already be in place.
    socket->connectToServer(_backendControl);
  }

  void onAppMessage(Device& d, const QJsonObject& request) {
    const QString function = request.value(u"function"_s).toString();
    const int msgId = request.value(u"msg_id"_s).toInt();
    QJsonObject logged{{u"kind"_s, u"request"_s}, {u"remoteId"_s, d.remoteId}, {u"function"_s, function}, {u"msg_id"_s, msgId}};
    // This copy is for the log and gets its password replaced by a digest; rawParam below keeps
    // the value that the back end needs for its comparison.
    QJsonObject param = request.value(u"param"_s).toObject();
    if (param.contains(u"password"_s)) {
      param.insert(u"password"_s, QString(u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(
                                                     param.value(u"password"_s).toString().toUtf8(), QCryptographicHash::Sha256)
                                                     .toHex())));
    }
    logged.insert(u"param"_s, param);
    log(logged);
    const QString remoteId = d.remoteId;
    const QJsonObject rawParam = request.value(u"param"_s).toObject();
    // The device may be gone by the time the back end answers: look it up again.
    auto replyTo = [this, remoteId, function, msgId](const QJsonValue& data) {
      if (Device* dev = device(remoteId)) reply(*dev, function, msgId, data);
    };
    // Only a cellular device has a card to ask about. An empty answer, after an error or 3 s
    // without a reply, gives status 0 and so "cellwork" "invalid".
    if (function == u"get_dev_info"_s && d.cellular && !_backendControl.isEmpty()) {
      askBackend({{u"cmd"_s, u"hardware.sim_status"_s}, {u"iccid"_s, d.iccid}}, [this, remoteId, replyTo](const QJsonObject& answer) {
        if (Device* dev = device(remoteId)) replyTo(devInfoOf(*dev, answer.value(u"status"_s).toInt() == 1));
      });
      return;
    }
    if (function == u"set_client_init"_s && !_backendControl.isEmpty()) {
      askBackend({{u"cmd"_s, u"hardware.client_init"_s}, {u"sn"_s, d.sn}, {u"username"_s, rawParam.value(u"username"_s)},
                  {u"password"_s, rawParam.value(u"password"_s)}},
                 [this, remoteId, replyTo](const QJsonObject& answer) {
                   log({{u"kind"_s, u"cloud"_s}, {u"remoteId"_s, remoteId}, {u"online"_s, answer.value(u"online"_s).toBool()},
                        {u"error"_s, answer.value(u"error"_s)}});
                   // The app hears "ok" whatever the back end says; whether the device came online
                   // shows only in the "cloud" log entry above.
                   replyTo(QJsonObject{{u"result"_s, u"ok"_s}});
                 });
      return;
    }
    QJsonValue data;
    if (function == u"get_dev_info"_s) {
      // Without a back end a cellular device counts as online, so the J7 reports a valid
      // "cellwork" and the others "invalid".
      data = devInfoOf(d, d.cellular);
    } else if (function == u"get_usr_conf"_s) {
      QJsonObject conf{{u"wifi"_s, QJsonObject{{u"ip"_s, u"0.0.0.0"_s}}}};
      if (d.cellular) conf.insert(u"cell"_s, QJsonObject{{u"apn"_s, u"cmnet"_s}, {u"iccid"_s, d.iccid}});
      data = conf;
    } else if (function == u"set_client_init"_s) {
      data = QJsonObject{{u"result"_s, u"ok"_s}};
    } else {
      data = QJsonObject{};
    }
    reply(d, function, msgId, data);
  }

  // "cellwork" needs both a cellular device and an activated card, while "iccid_status" depends on
  // the device alone: a J7 whose card is not active reports "invalid" and "valid".
  QJsonObject devInfoOf(const Device& d, bool cellOnline) const {
    QJsonObject info{{u"main"_s, QJsonObject{{u"sn"_s, d.sn}, {u"prod_id"_s, d.prodId}, {u"fw_ver"_s, u"1.0.7"_s}}},
                     {u"service"_s, QJsonObject{{u"cellwork"_s, d.cellular && cellOnline ? u"valid"_s : u"invalid"_s},
                                                {u"etherwork"_s, u"invalid"_s},
                                                {u"iccid_status"_s, d.cellular ? u"valid"_s : u"invalid"_s}}}};
    if (d.cellular) info.insert(u"4g_net"_s, QJsonObject{{u"ICCID"_s, d.iccid}});
    return info;
  }

  // Wraps data in a reply message, cuts it into frames and sends them as notify events, applying
  // the pending fault on the way.
  void reply(Device& d, const QString& function, int msgId, QJsonValue data) {
    // Taken before the silence check, so a reply that is held back uses up the fault as well.
    const QString fault = std::exchange(_c.fault, QString());
    if (_c.silence || fault == u"silence"_s || function == _c.silentTo) return;
    // Three bytes of the MTU are not available for the frame. MTU 23 gives 20 bytes, 100 gives 97,
    // and 185 would give 182 but is capped at 128. The lower bound keeps the piece size below
    // positive even for an MTU of 0, and the upper one keeps each payload length within its single
    // byte.
    const int limit = std::clamp(_c.mtu - 3, 20, 128);
    QList<QByteArray> frames;
    // Steps the device's counter and returns it, wrapping from 255 to 0. It runs once per frame
    // built, in sending order.
    auto next = [&d] { return d.sendSequence = (d.sendSequence + 1) % 256; };
    auto build = [](int type, int fc, int seq, const QByteArray& payload) -> QByteArray {
      QByteArray f;
      f.append(char(type));
      f.append(char(fc));
      f.append(char(seq));
      f.append(char(payload.size()));
      return f + payload;
    };
    if (fault == u"error"_s) {
      frames.append(build(0x49, 0, next(), QByteArray(1, char(_c.errorCode))));
    } else {
      // The data goes out as a string holding JSON instead of as an object, so the app has to
      // parse twice.
      if (fault == u"json-text"_s) data = QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
      QJsonObject message{{u"method"_s, fault == u"method"_s ? u"notify"_s : u"reply"_s},
                          {u"function"_s, function},
                          {u"msg_id"_s, fault == u"unknown-msgid"_s ? msgId + 1000 : msgId},
                          {u"version"_s, u"0.0.1"_s},
                          {u"code"_s, 0},
                          {u"data"_s, data}};
      const QByteArray content = QJsonDocument(message).toJson(QJsonDocument::Compact);
      if (content.size() <= limit - 4) {
        frames.append(build(0x4D, 0, next(), content));
      } else {
        // A fragment loses four bytes to the header and two to the length prefix: 122 bytes of
        // content per frame at a limit of 128, 14 at a limit of 20.
        const int piece = limit - 6;
        for (qsizetype at = 0; at < content.size(); at += piece) {
          const QByteArray part = content.mid(at, piece);
          const qsizetype remaining = content.size() - at;
          if (at + piece < content.size()) {
            QByteArray payload;
            // The prefix is the content still to come, this piece included, low byte first. For
            // 300 bytes at a limit of 128 the first fragment carries 44, 1 (44 + 256), the second
            // 178, 0, and the last 56 bytes go out without a prefix.
            payload.append(char(remaining % 256));
            payload.append(char((remaining / 256) & 0xFF));
            frames.append(build(0x4D, 0x10, next(), payload + part));
            // Burns one number after the first fragment, so the sequence runs 0, 2, 3 and looks
            // like a lost frame although the content is complete. A reply that fits one frame
            // shows no gap.
            if (fault == u"gap"_s && at == 0) next();
          } else {
            frames.append(build(0x4D, 0, next(), part));
          }
        }
      }
    }
    // Swaps finished frames, so the sequence numbers travel with their content and arrive as 1, 0,
    // 2. A single-frame reply is left as it is.
    if (fault == u"reorder"_s && frames.size() >= 2) std::swap(frames[0], frames[1]);
    // The copy keeps its sequence number, so the app sees the same frame twice in a row; this also
    // works for a single-frame reply.
    if (fault == u"repeat"_s && !frames.isEmpty()) frames.insert(1, frames.first());
    for (const QByteArray& frame : std::as_const(frames)) {
      logFrame(u"device->app"_s, d.remoteId, frame, false);
      send({{u"event"_s, u"notify"_s}, {u"remoteId"_s, d.remoteId}, {u"characteristic"_s, kNotify},
            {u"value"_s, QString::fromLatin1(frame.toHex())}});
    }
  }

  void setAdapter(const QString& state) {
    _c.adapter = state;
    send({{u"event"_s, u"adapter"_s}, {u"state"_s, state}});
    // Switching off also ends a running scan; the app hears of the adapter first and then that
    // scanning stopped.
    if (state != u"on"_s) stopScan();
  }

  // Applies one control command and answers with the resulting state, so "status" needs no branch
  // of its own beyond not being unknown. Any argument but "off" switches an option on, a missing
  // one included.
  QJsonObject onControl(const QJsonObject& command) {
    const QString name = command.value(u"command"_s).toString();
    const QString arg = command.value(u"arg"_s).toString();
    const bool on = arg != u"off"_s;
    log({{u"kind"_s, u"control"_s}, {u"command"_s, name}, {u"arg"_s, arg}});
    if (name == u"mtu"_s) _c.mtu = arg.toInt();
    else if (name == u"empty-name"_s) _c.emptyName = on;
    else if (name == u"last-seen-old"_s) _c.lastSeenOld = on;
    else if (name == u"silence"_s) _c.silence = on;
    else if (name == u"silence-to"_s) _c.silentTo = on ? arg : QString();
    else if (name == u"no-ff"_s) _c.noFf = on;
    else if (name == u"no-service"_s) _c.noService = on;
    else if (name == u"connect-never"_s) _c.connectNever = on;
    else if (name == u"adapter"_s) setAdapter(on ? u"on"_s : u"off"_s);
    else if (name == u"permission"_s) _c.permission = arg;
    else if (name == u"next"_s) {
      // The argument is split at the space: "error 5" gives fault "error" and code 5, while "gap"
      // gives code 0. A second "next" before a reply replaces the first. The name is not checked,
      // and one that reply() does not know leaves the reply unchanged.
      _c.fault = arg.section(u' ', 0, 0);
      _c.errorCode = arg.section(u' ', 1, 1).toInt();
    } else if (name == u"notify-error"_s) {
      for (const Device& d : std::as_const(_devices)) {
        if (d.connected) send({{u"event"_s, u"notify_error"_s}, {u"remoteId"_s, d.remoteId}, {u"characteristic"_s, kNotify},
                               {u"error"_s, arg}});
      }
    } else if (name != u"status"_s) {
      return {{u"ok"_s, false}, {u"error"_s, u"unknown command"_s}};
    }
    return {{u"ok"_s, true},
            {u"mtu"_s, _c.mtu},
            {u"adapter"_s, _c.adapter},
            {u"permission"_s, _c.permission},
            {u"silence"_s, _c.silence}, {u"silenceTo"_s, _c.silentTo},
            {u"next"_s, _c.fault},
            {u"backendControl"_s, !_backendControl.isEmpty()}};
  }

  QString _logPath;
  QString _backendControl;
  QLocalServer _app;
  QLocalServer _ctl;
  // The app connection that gets the events. QPointer turns null when the socket is deleted, which
  // send() checks.
  QPointer<QLocalSocket> _peer;
  QList<Device> _devices;
  Controls _c;
  QTimer _scanTimer;
  // Ends the scan after the time the app asked for, while _scanTimer repeats the reports until
  // then.
  QTimer _scanEnd;
};

}  // namespace

// The socket is required. Without a log path nothing is logged, and without a back-end path the
// devices answer from their built-in data.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(u"The demo stack's Bluetooth radio: adapter, permission and three smart sockets."_s);
  parser.addHelpOption();
  parser.addOption({u"socket"_s, u"The socket the app connects to (VN_BLE_STANDIN); controls on <socket>.ctl."_s, u"path"_s});
  parser.addOption({u"log"_s, u"The call and frame log (JSON lines)."_s, u"file"_s});
  parser.addOption({u"backend-control"_s,
                    u"The stand-in back end's control socket: the J7's network follows its card's activation there, "
                    "and set_client_init reports the device's cloud settings to it."_s,
                    u"path"_s});
  parser.process(app);
  if (!parser.isSet(u"socket"_s)) {
    std::fprintf(stderr, "vn-ble-standin: --socket is required\n");
    return 2;
  }
  Standin standin(parser.value(u"socket"_s), parser.value(u"log"_s), parser.value(u"backend-control"_s));
  return app.exec();
}
