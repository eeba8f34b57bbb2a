#include "w8_box_server.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <algorithm>
#include <cstring>

#include "live_display_capture.h"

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
    send(socket, id, _box.control(request.value(u"control"_s).toString(), arguments));
    return;
  }
  if (!request.value(u"method"_s).isString()) {
    send(socket, id, {{}, u"no method"_s});
    return;
  }
  const QString method = request.value(u"method"_s).toString();
  const W8Reply reply = _box.call(method, arguments);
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
