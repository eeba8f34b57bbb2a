#include "uikit_w8_native.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>
#include <QtNetwork/QLocalSocket>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include <unistd.h>

#include "method_channel.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::uikit_w8 {

namespace {

// A connect to a local socket is answered at once; the bound only guards a wedged peer.
constexpr int kConnectWaitMs = 500;

// JSON carries every number as a double; the channel's callers expect integers where the box
// sent whole numbers (indexes, texture ids, sizes, progress steps).
QVariant toChannelValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return value.toBool();
    case QJsonValue::Double: {
      const double number = value.toDouble();
      if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15) {
        return QVariant::fromValue(static_cast<qlonglong>(number));
      }
      return number;
    }
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Array: {
      QVariantList list;
      for (const QJsonValue& item : value.toArray()) list << toChannelValue(item);
      return list;
    }
    case QJsonValue::Object: {
      QVariantMap map;
      const QJsonObject object = value.toObject();
      for (auto entry = object.begin(); entry != object.end(); ++entry) map.insert(entry.key(), toChannelValue(*entry));
      return map;
    }
    default:
      return {};
  }
}

// The engine's one connection to the box, made at the first call and again after a drop.
class BoxClient final : public QObject {
 public:
  void call(const QString& method, const QVariant& arguments, vn::toolkit::MethodResult result) {
    if (!connected()) {
      noBox(method, result);
      return;
    }
    if (method == u"bindTexture"_s) _boundTexture = arguments.toMap().value(u"textureId"_s).toLongLong();
    const qint64 id = ++_lastId;
    _pending.insert(id, {method, result});
    const QJsonObject request{{u"id"_s, id},
                              {u"method"_s, method},
                              {u"arguments"_s, QJsonObject::fromVariantMap(arguments.toMap())}};
    _socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  }

  void drop() {
    if (_socket) {
      _socket->disconnect(this);
      _socket->abort();
    }
    _socket.reset();
    failPending();
  }

 private:
  struct Pending {
    QString method;
    vn::toolkit::MethodResult result;
  };

  static void noBox(const QString& method, const vn::toolkit::MethodResult& result) {
    if (method == u"isVidPidExist"_s) {
      result.success(false);
    } else {
      result.error(u"no_box"_s, QString::fromUtf16(kNoBoxMessage));
    }
  }

  bool connected() {
    if (_socket && _socket->state() == QLocalSocket::ConnectedState) return true;
    drop();
    _socket = std::make_unique<QLocalSocket>();
    _socket->connectToServer(boxSocketPath());
    if (!_socket->waitForConnected(kConnectWaitMs)) {
      _socket.reset();
      return false;
    }
    QObject::connect(_socket.get(), &QLocalSocket::readyRead, this, [this] { readAnswers(); });
    QObject::connect(_socket.get(), &QLocalSocket::disconnected, this, [this] { failPending(); });
    return true;
  }

  void readAnswers() {
    while (_socket && _socket->canReadLine()) {
      const QJsonDocument document = QJsonDocument::fromJson(_socket->readLine());
      const QJsonObject answer = document.object();
      if (answer.value(u"event"_s) == u"frame"_s) {
        drawFrame(answer);
        continue;
      }
      const auto pending = _pending.find(static_cast<qint64>(answer.value(u"id"_s).toDouble()));
      if (pending == _pending.end()) continue;
      const Pending call = *pending;
      _pending.erase(pending);
      if (answer.contains(u"error"_s)) {
        call.result.error(u"box_error"_s, answer.value(u"error"_s).toString());
      } else {
        call.result.success(toChannelValue(answer.value(u"result"_s)));
      }
    }
  }

  // One copy from the box's shared frame file into the bound texture.
  void drawFrame(const QJsonObject& frame) {
    const QString path = frame.value(u"path"_s).toString();
    const qint64 width = frame.value(u"width"_s).toInteger();
    const qint64 height = frame.value(u"height"_s).toInteger();
    const qint64 stride = frame.value(u"stride"_s).toInteger();
    if (_boundTexture <= 0 || width <= 0 || height <= 0 || width > 8192 || height > 8192 || stride < width * 4) return;
    const qint64 bytes = stride * height;
    if (path != _frameFile.fileName() || bytes != _frameBytes) {
      _frameFile.close();
      _frames = nullptr;
      _frameBytes = 0;
      _frameFile.setFileName(path);
      if (!_frameFile.open(QIODevice::ReadOnly) || _frameFile.size() < bytes) return;
      _frames = _frameFile.map(0, bytes);
      if (!_frames) return;
      _frameBytes = bytes;
    }
    vn_texture_registry_write(_boundTexture, _frames, int32_t(width), int32_t(height), int32_t(stride));
  }

  // A box that went away mid-call: the calls fail as without a box.
  void failPending() {
    const auto pending = std::exchange(_pending, {});
    for (const Pending& call : pending) noBox(call.method, call.result);
  }

  std::unique_ptr<QLocalSocket> _socket;
  QHash<qint64, Pending> _pending;
  qint64 _boundTexture = 0;
  QFile _frameFile;
  uchar* _frames = nullptr;
  qint64 _frameBytes = 0;
  qint64 _lastId = 0;
};

std::unique_ptr<BoxClient>& client() {
  static std::unique_ptr<BoxClient> instance;
  return instance;
}

}  // namespace

const QStringList& operations() {
  static const QStringList names{
      u"isVidPidExist"_s,      u"getDeviceList"_s,    u"open"_s,          u"setVideoQuality"_s,
      u"release"_s,            u"getSize"_s,          u"createTexture"_s, u"bindTexture"_s,
      u"normalColor"_s,        u"bestColor"_s,        u"initKmProxy"_s,   u"mouseMove"_s,
      u"mouseEventButtons"_s,  u"mouseWheel"_s,       u"keyDown"_s,       u"keyUp"_s,
      u"setLedStatus"_s,       u"playRemoteSound"_s,  u"getW8DevInfo"_s,  u"setW8DevInfo"_s,
      u"reqUpgradeFirmware"_s, u"getUpgradeProgress"_s, u"writeW8DataToDB"_s,
      u"readAllW8UnUploadDataFromDB"_s, u"updateDbW8UnUploadData"_s};
  return names;
}

QString boxSocketPath() {
  const QString explicitPath = qEnvironmentVariable("VN_W8_SOCKET");
  if (!explicitPath.isEmpty()) return explicitPath;
  QString folder = qEnvironmentVariable("VN_RUNTIME_DIR");
  if (folder.isEmpty()) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    folder = xdg.isEmpty() ? QString(QDir::tempPath() + u"/vornic-"_s + QString::number(::getuid()))
                           : QString(xdg + u"/vornic"_s);
  }
  return QDir(folder).filePath(u"w8-box.sock"_s);
}

void install() {
  client() = std::make_unique<BoxClient>();
  vn::toolkit::MethodChannel(QString::fromUtf16(kUikitW8Channel))
      .setMethodCallHandler([](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        if (!operations().contains(call.method) || !client()) {
          result.notImplemented();
          return;
        }
        if (call.arguments.isValid() && call.arguments.typeId() != QMetaType::QVariantMap) {
          result.error(u"bad_arguments"_s, call.method + u": the arguments are one map"_s);
          return;
        }
        if (call.method == u"createTexture"_s) {
          // The texture lives in this engine's registry, where the window paints it from.
          result.success(QVariant::fromValue<qlonglong>(vn_texture_registry_create()));
          return;
        }
        client()->call(call.method, call.arguments, std::move(result));
      });
}

void uninstall() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kUikitW8Channel)).setMethodCallHandler({});
  if (client()) client()->drop();
  client().reset();
}

}  // namespace vn::plugins::uikit_w8
