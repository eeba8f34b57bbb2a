#include "w8_box_server.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <QtCore/QHash>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "live_display_capture.h"
#include "live_display_input.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::w8_box {

namespace {

// A line longer than this is no call of the channel.
constexpr qint64 kMaxLine = 1 << 20;

void send(QLocalSocket* socket, const QJsonValue& id, const W8Reply& reply) {
  QJsonObject answer{{u"id"_s, id}};
  if (reply.error) {
    answer.insert(u"error"_s, *reply.error);
  } else {
    answer.insert(u"result"_s, reply.result);
  }
  socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
}

}  // namespace

W8BoxServer::W8BoxServer(QObject* parent) : QObject(parent), _server(std::make_unique<QLocalServer>()) {}

W8BoxServer::~W8BoxServer() {
  // The capture thread writes into _latest: it ends before the members go.
  _capture.reset();
  _input.reset();
}

bool W8BoxServer::listen(const QString& socketPath, const QString& callLogPath) {
  QLocalServer::removeServer(socketPath);
  _framePath = socketPath + u".frames"_s;
  _frameTimer.setInterval(33);
  QObject::connect(&_frameTimer, &QTimer::timeout, this, [this] { sendFrame(); });
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(socketPath)) return false;
  _log.open(callLogPath);
  QObject::connect(_server.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = _server->nextPendingConnection()) serve(socket);
  });
  return true;
}

void W8BoxServer::serve(QLocalSocket* socket) {
  socket->setParent(this);
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    while (socket->canReadLine()) answerLine(socket, socket->readLine().trimmed());
    if (socket->bytesAvailable() > kMaxLine) socket->disconnectFromServer();
  });
}

void W8BoxServer::answerLine(QLocalSocket* socket, const QByteArray& line) {
  if (line.isEmpty()) return;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    send(socket, {}, {{}, u"a line is one JSON object"_s});
    return;
  }
  const QJsonObject request = document.object();
  const QJsonValue id = request.value(u"id"_s);
  const QJsonObject arguments = request.value(u"arguments"_s).toObject();
  if (request.value(u"control"_s).isString()) {
    const QString command = request.value(u"control"_s).toString();
    const W8Reply reply = _box.control(command, arguments);
    if (!reply.error && (command == u"unplug"_s || command == u"reset"_s)) releaseHeldKeys();
    send(socket, id, reply);
    return;
  }
  if (!request.value(u"method"_s).isString()) {
    send(socket, id, {{}, u"no method"_s});
    return;
  }
  const QString method = request.value(u"method"_s).toString();
  const W8Reply reply = _box.call(method, arguments);
  if (!reply.error) inject(method, arguments);
  if (method == u"bindTexture"_s && !reply.error) startFrames(socket);
  QJsonObject logLine{{u"method"_s, method}, {u"arguments"_s, arguments}};
  if (reply.error) {
    logLine.insert(u"error"_s, *reply.error);
  } else {
    logLine.insert(u"result"_s, reply.result);
  }
  _log.write(logLine);
  if (method == u"release"_s && _box.releaseDelayMs() > 0) {
    // A slow capture close: the state changed at once, the answer comes late.
    QTimer::singleShot(_box.releaseDelayMs(), socket, [socket = QPointer<QLocalSocket>(socket), id, reply] {
      if (socket) send(socket, id, reply);
    });
    return;
  }
  send(socket, id, reply);
}

void W8BoxServer::startFrames(QLocalSocket* socket) {
  _frameSinks.removeAll(QPointer<QLocalSocket>());
  if (!_frameSinks.contains(socket)) _frameSinks.append(socket);
  _frameTimer.start();
}

void W8BoxServer::sendFrame() {
  const int width = _box.frameWidth();
  const int height = _box.frameHeight();
  _frameSinks.removeAll(QPointer<QLocalSocket>());
  if (_frameSinks.isEmpty() || width == 0 || height == 0) return;
  const qint64 stride = qint64(width) * 4;
  const qint64 bytes = stride * height;
  if (bytes != _frameBytes) {
    if (_frames) _frameFile.unmap(_frames);
    _frames = nullptr;
    _frameFile.close();
    _frameFile.setFileName(_framePath);
    if (!_frameFile.open(QIODevice::ReadWrite) || !_frameFile.resize(bytes)) return;
    _frameFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    _frames = _frameFile.map(0, bytes);
    if (!_frames) return;
    _frameBytes = bytes;
  }
  ++_seq;
  if (_box.pictureSource() == u"display"_s && drawDisplay(width, height, stride)) {
    ++_displayFrames;
  } else {
    drawPattern(width, height, stride);
  }
  const QJsonObject event{{u"event"_s, u"frame"_s}, {u"seq"_s, _seq},         {u"path"_s, _framePath},
                          {u"width"_s, width},      {u"height"_s, height},    {u"stride"_s, stride}};
  const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
  for (const QPointer<QLocalSocket>& sink : std::as_const(_frameSinks)) sink->write(line);
}

bool W8BoxServer::drawDisplay(int width, int height, qint64 stride) {
  if (!_captureTried) {
    _captureTried = true;
    const vn::core_standin::LiveDisplayAddress address = vn::core_standin::LiveDisplayAddress::fromEnvironment();
    if (!address.display.isEmpty()) {
      vn::core_standin::LiveCapture::Events events;
      events.lost = [this](const QString&) {
        const std::lock_guard<std::mutex> hold(_latestLock);
        _captureLost = true;
      };
      _capture = std::make_unique<vn::core_standin::LiveCapture>(
          address,
          [this](const uint8_t* pixels, int w, int h, int rowBytes) -> int32_t {
            const QImage frame(pixels, w, h, rowBytes, QImage::Format_RGB32);
            QImage copy = frame.copy();
            const std::lock_guard<std::mutex> hold(_latestLock);
            _latest = std::move(copy);
            return 0;
          },
          std::move(events), 30);
      _capture->start();
    }
  }
  QImage latest;
  {
    const std::lock_guard<std::mutex> hold(_latestLock);
    if (_captureLost) return false;
    latest = _latest;
  }
  if (latest.isNull()) return false;
  // The box scales whatever the attached computer sends to the resolution it was opened at.
  QImage target(_frames, width, height, int(stride), QImage::Format_RGB32);
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(target.rect(), latest);
  return true;
}

void W8BoxServer::inject(const QString& method, const QJsonObject& arguments) {
  static const QStringList kInput{u"mouseMove"_s, u"mouseEventButtons"_s, u"mouseWheel"_s, u"keyDown"_s, u"keyUp"_s};
  if (!kInput.contains(method)) return;
  if (!_inputTried) {
    _inputTried = true;
    const vn::core_standin::LiveDisplayAddress address = vn::core_standin::LiveDisplayAddress::fromEnvironment();
    QString error;
    if (!address.display.isEmpty()) _input = vn::core_standin::LiveInput::open(address, &error);
  }
  if (!_input || !_input->alive()) return;
  const int x = std::clamp(arguments.value(u"x"_s).toInt(), 0, 32767);
  const int y = std::clamp(arguments.value(u"y"_s).toInt(), 0, 32767);
  ++_injected;
  if (method == u"mouseMove"_s) {
    _input->moveTo(x, y, false);
  } else if (method == u"mouseEventButtons"_s) {
    // The desktop input's codes: 2/3 left down/up, 5/6 right, 8/9 middle.
    static const QHash<QString, uint16_t> kCodes{{u"lbdown"_s, 2}, {u"lbup"_s, 3}, {u"rbdown"_s, 5},
                                                 {u"rbup"_s, 6},   {u"mbdown"_s, 8}, {u"mbup"_s, 9}};
    const uint16_t code = kCodes.value(arguments.value(u"type"_s).toString(), 0);
    if (code != 0) _input->button(code, x, y, 0);
  } else if (method == u"mouseWheel"_s) {
    // One wheel click for every started 100 of delta, up for a positive one.
    const int delta = arguments.value(u"delta"_s).toInt();
    if (delta == 0) return;
    _input->moveTo(x, y, false);
    const int clicks = (std::abs(delta) + 99) / 100;
    for (int i = 0; i < clicks; ++i) _input->button(11, x, y, int16_t(delta > 0 ? 120 : -120));
  } else {
    const int key = arguments.value(u"key"_s).toInt();
    const bool down = method == u"keyDown"_s;
    if (key <= 0 || !_input->key(uint32_t(key), !down, 0)) return;
    if (down && !_heldKeys.contains(key)) _heldKeys.append(key);
    if (!down) _heldKeys.removeAll(key);
  }
}

void W8BoxServer::releaseHeldKeys() {
  const QList<int> held = std::exchange(_heldKeys, {});
  if (!_input || !_input->alive()) return;
  for (const int key : held) _input->key(uint32_t(key), true, 0);
}

// The moving pattern: bands that shift by the frame number, the number itself in the first pixel.
void W8BoxServer::drawPattern(int width, int height, qint64 stride) {
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<quint32*>(_frames + y * stride);
    const quint32 shade = quint32((y + _seq * 8) & 0xff);
    const quint32 pixel = 0xff000000u | (shade << 16) | (quint32(255 - shade) << 8) | quint32(_seq & 0xff);
    std::fill(row, row + width, pixel);
  }
  *reinterpret_cast<quint32*>(_frames) = quint32(_seq);
}

}  // namespace vn::w8_box
