#include "passless_bridge.h"

#include "common_app_data.h"
#include "file_trust.h"
#include "live_bridges.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <limits>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace passless_bridge {

void PasslessBridge::RegisterWithRegistrar(vn::toolkit::plugins::PluginRegistrar* registrar) {
  if (registrar == nullptr) {
    return;
  }
  auto bridge = std::make_unique<PasslessBridge>(FileTrust::platform());
  PasslessBridge* self = bridge.get();
  self->LoadLibrary();  // a failed load waits for "initialize"
  registrar->messenger()->setMethodCallHandler(
      u"no_password_login"_s,
      [self](const QString& method, const QVariant& arguments,
             std::unique_ptr<vn::toolkit::plugins::PluginMethodResult> result) {
        self->HandleMethodCall(method, arguments, std::move(result));
      });
  registrar->messenger()->setStreamHandler(u"no_password_login/events"_s, AuthEventStreamHandler(self).handler());
  registrar->addPlugin(std::move(bridge));
}

vn::toolkit::plugins::PluginStreamHandler PasslessBridge::AuthEventStreamHandler::handler() const {
  vn::toolkit::plugins::PluginStreamHandler streamHandler;
  PasslessBridge* bridge = _bridge;
  streamHandler.onListen = [bridge](const QVariant&, std::unique_ptr<vn::toolkit::plugins::PluginEventSink> sink)
      -> std::optional<vn::toolkit::plugins::PluginError> {
    bridge->setEventSink(std::move(sink));
    return std::nullopt;
  };
  streamHandler.onCancel = [bridge](const QVariant&) -> std::optional<vn::toolkit::plugins::PluginError> {
    bridge->clearEventSink();
    return std::nullopt;
  };
  return streamHandler;
}

PasslessBridge::PasslessBridge(std::unique_ptr<FileTrust> trust)
    : _trust(std::move(trust)), _mainThread(std::make_unique<QObject>()) {}

PasslessBridge::~PasslessBridge() {
  if (_shutdown != nullptr) {
    _shutdown();
  }
  UnloadLibrary();
  _eventSink.reset();
  _mainThread.reset();
}

bool PasslessBridge::LoadLibrary() {
  if (_library != nullptr) {
    return true;
  }
  const std::string path = authLibraryPath();
  if (path.empty() || !_trust) {
    return false;
  }
  // One descriptor for the check and the load: what was verified is what gets mapped.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  void* library = nullptr;
  if (_trust->isTrusted(fd, path)) {
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    library = ::dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  ::close(fd);
  if (library == nullptr) {
    return false;
  }
  _initialize = reinterpret_cast<InitializeFn>(::dlsym(library, "LocalAuthSDK_Initialize"));
  _registerCallback = reinterpret_cast<RegisterCallbackFn>(::dlsym(library, "LocalAuthSDK_RegisterCallback"));
  _postEventAsync = reinterpret_cast<PostEventAsyncFn>(::dlsym(library, "LocalAuthSDK_PostEventAsync"));
  _freeString = reinterpret_cast<FreeStringFn>(::dlsym(library, "LocalAuthSDK_FreeString"));
  _shutdown = reinterpret_cast<ShutdownFn>(::dlsym(library, "LocalAuthSDK_Shutdown"));
  _library = library;
  if (_initialize == nullptr || _registerCallback == nullptr || _postEventAsync == nullptr ||
      _freeString == nullptr || _shutdown == nullptr) {
    UnloadLibrary();
    return false;
  }
  _token = LiveBridges::instance().add(this);
  return true;
}

void PasslessBridge::UnloadLibrary() {
  // First no callback may reach this bridge any more, and none still runs; only then the code
  // those callbacks come from may go.
  if (_token != 0) {
    LiveBridges::instance().retire(_token);
    _token = 0;
  }
  _initialize = nullptr;
  _registerCallback = nullptr;
  _postEventAsync = nullptr;
  _freeString = nullptr;
  _shutdown = nullptr;
  if (_library != nullptr) {
    ::dlclose(_library);
    _library = nullptr;
  }
}

void PasslessBridge::setEventSink(std::unique_ptr<vn::toolkit::plugins::PluginEventSink> sink) {
  _eventSink = std::move(sink);
}

void PasslessBridge::clearEventSink() { _eventSink.reset(); }

void PasslessBridge::HandleMethodCall(const QString& method, const QVariant& arguments,
                                      std::unique_ptr<vn::toolkit::plugins::PluginMethodResult> result) {
  if (method == u"initialize"_s) {
    initialize(arguments, *result);
  } else if (method == u"postEvent"_s) {
    postEvent(arguments, *result);
  } else if (method == u"shutdown"_s) {
    shutdown(*result);
  } else {
    result->notImplemented();
  }
}

void PasslessBridge::initialize(const QVariant& arguments, vn::toolkit::plugins::PluginMethodResult& result) {
  if (arguments.typeId() != QMetaType::QString) {
    result.error(u"INVALID_ARGS"_s, u"Invalid config"_s);
    return;
  }
  if (!isLoaded() && !LoadLibrary()) {
    result.error(u"INVALID_STATE"_s, u"SDK not loaded"_s);
    return;
  }
  const QByteArray config = arguments.toString().toUtf8();
  const int32_t answer = _initialize(config.constData());
  _registerCallback(&PasslessBridge::onLibraryCallback, reinterpret_cast<void*>(static_cast<uintptr_t>(_token)));
  result.success(static_cast<int>(answer));
}

void PasslessBridge::postEvent(const QVariant& arguments, vn::toolkit::plugins::PluginMethodResult& result) {
  if (arguments.typeId() != QMetaType::QVariantMap || !isLoaded()) {
    result.error(u"INVALID_STATE"_s, u"SDK not loaded or invalid arguments"_s);
    return;
  }
  const QVariantMap map = arguments.toMap();
  const auto eventId = map.constFind(u"eventId"_s);
  const auto payload = map.constFind(u"payload"_s);
  if (eventId == map.constEnd() || payload == map.constEnd()) {
    result.error(u"INVALID_ARGS"_s, u"Missing eventId or payload"_s);
    return;
  }
  const int type = eventId->typeId();
  const bool integer = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                       type == QMetaType::ULongLong;
  const qint64 id = eventId->toLongLong();
  if (!integer || id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max() ||
      payload->typeId() != QMetaType::QString) {
    result.error(u"INVALID_ARGS"_s, u"Invalid eventId or payload"_s);
    return;
  }
  const QByteArray text = payload->toString().toUtf8();
  const int64_t requestId = _postEventAsync(static_cast<int32_t>(id), text.constData());
  result.success(static_cast<qint64>(requestId));
}

void PasslessBridge::shutdown(vn::toolkit::plugins::PluginMethodResult& result) {
  int32_t answer = -1;
  if (isLoaded()) {
    answer = _shutdown();
  }
  UnloadLibrary();
  result.success(static_cast<int>(answer));
}

void PasslessBridge::onLibraryCallback(int64_t requestId, const char* resultJson, void* userData) {
  if (userData == nullptr) {
    return;
  }
  const auto token = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(userData));
  LiveBridges::instance().with(token, [requestId, resultJson](PasslessBridge* bridge) {
    if (resultJson == nullptr) {
      return;
    }
    // Copied before the callback returns: the library owns the text.
    QString text = QString::fromUtf8(resultJson);
    QMetaObject::invokeMethod(
        bridge->_mainThread.get(),
        [bridge, requestId, text = std::move(text)] { bridge->deliverEvent(requestId, text); },
        Qt::QueuedConnection);
  });
}

void PasslessBridge::deliverEvent(int64_t requestId, const QString& resultJson) {
  if (!_eventSink) {
    return;  // nobody listens: the answer is lost, as for the library's other callbacks
  }
  _eventSink->success(QVariantMap{{u"requestId"_s, static_cast<qint64>(requestId)}, {u"resultJson"_s, resultJson}});
}

}  // namespace passless_bridge
