// Stand-in for the outside password-free login library.
//
// Initialize and Shutdown answer scripted integers (0 until scripted), PostEventAsync answers
// rising request ids from 1, and the registered callback fires from the library's own thread
// when the control socket "vn-passless-sdk-standin.sock" asks for it. The callback stays
// registered until another RegisterCallback, so a test can make a late callback on purpose.
// Call log "vn-passless-sdk-standin.jsonl": configuration and payload texts only as digests.
#include "local_auth_sdk.h"
#include "standin_json_log.h"
#include "standin_control_server.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>
#include <mutex>

#define VN_SDK_EXPORT extern "C" __attribute__((visibility("default")))

namespace vn::passless_sdk {

namespace {

struct Sdk {
  Sdk();
  ~Sdk();
  QByteArray handle(const QByteArray& line);

  vn::standin::CallLog log{QStringLiteral("vn-passless-sdk-standin.jsonl")};
  std::mutex mutex;
  int32_t initializeResult = 0;
  int32_t shutdownResult = 0;
  int64_t nextRequestId = 1;
  LocalAuthSDK_Callback callback = nullptr;
  void* userData = nullptr;
  std::unique_ptr<vn::standin::ControlServer> control;
};

Sdk::Sdk() {
  log.write(QStringLiteral("load"));
  control = std::make_unique<vn::standin::ControlServer>(QStringLiteral("vn-passless-sdk-standin.sock"),
                                                         [this](const QByteArray& line) { return handle(line); });
  control->start();
}

Sdk::~Sdk() {
  control->stop();
  log.write(QStringLiteral("unload"));
}

QByteArray answerLine(bool ok, const QString& error = {}) {
  QJsonObject object{{QStringLiteral("ok"), ok}};
  if (!error.isEmpty()) {
    object.insert(QStringLiteral("error"), error);
  }
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray Sdk::handle(const QByteArray& line) {
  QJsonParseError error{};
  const QJsonObject command = QJsonDocument::fromJson(line, &error).object();
  if (error.error != QJsonParseError::NoError) {
    return answerLine(false, QStringLiteral("not a JSON object"));
  }
  const QString cmd = command.value(QStringLiteral("cmd")).toString();
  if (cmd == QStringLiteral("script")) {
    std::lock_guard lock(mutex);
    initializeResult = static_cast<int32_t>(command.value(QStringLiteral("initialize")).toInteger(initializeResult));
    shutdownResult = static_cast<int32_t>(command.value(QStringLiteral("shutdown")).toInteger(shutdownResult));
    return answerLine(true);
  }
  if (cmd == QStringLiteral("callback")) {
    LocalAuthSDK_Callback target = nullptr;
    void* data = nullptr;
    {
      std::lock_guard lock(mutex);
      target = callback;
      data = userData;
    }
    if (target == nullptr) {
      return answerLine(false, QStringLiteral("no callback registered"));
    }
    const qint64 requestId = command.value(QStringLiteral("requestId")).toInteger();
    const QJsonValue result = command.value(QStringLiteral("resultJson"));
    const QByteArray text = result.toString().toUtf8();
    // Fired from this thread, the library's own; the text lives only for the call.
    target(requestId, result.isNull() ? nullptr : text.constData(), data);
    log.write(QStringLiteral("callback"), {requestId, vn::standin::CallLog::secret(text)});
    return answerLine(true);
  }
  return answerLine(false, QStringLiteral("unknown command"));
}

Sdk& sdk() {
  static Sdk instance;
  return instance;
}

// Starts the library's thread when the library is loaded, as the real one does.
[[maybe_unused]] const bool started = (sdk(), true);

}  // namespace

}  // namespace vn::passless_sdk

using vn::passless_sdk::sdk;

VN_SDK_EXPORT int32_t LocalAuthSDK_Initialize(const char* config) {
  const QByteArray text(config != nullptr ? config : "");
  int32_t result = 0;
  {
    std::lock_guard lock(sdk().mutex);
    result = sdk().initializeResult;
  }
  sdk().log.write(QStringLiteral("LocalAuthSDK_Initialize"),
                  {config != nullptr ? QJsonValue(vn::standin::CallLog::secret(text)) : QJsonValue()}, result);
  return result;
}

VN_SDK_EXPORT void LocalAuthSDK_RegisterCallback(LocalAuthSDK_Callback callback, void* userData) {
  {
    std::lock_guard lock(sdk().mutex);
    sdk().callback = callback;
    sdk().userData = userData;
  }
  sdk().log.write(QStringLiteral("LocalAuthSDK_RegisterCallback"), {callback != nullptr});
}

VN_SDK_EXPORT int64_t LocalAuthSDK_PostEventAsync(int32_t eventId, const char* payload) {
  int64_t requestId = 0;
  {
    std::lock_guard lock(sdk().mutex);
    requestId = sdk().nextRequestId++;
  }
  const QByteArray text(payload != nullptr ? payload : "");
  sdk().log.write(QStringLiteral("LocalAuthSDK_PostEventAsync"),
                  {eventId, payload != nullptr ? QJsonValue(vn::standin::CallLog::secret(text)) : QJsonValue()},
                  static_cast<qint64>(requestId));
  return requestId;
}

#ifndef VN_SDK_WITHOUT_FREE_STRING
VN_SDK_EXPORT void LocalAuthSDK_FreeString(const char*) {
  sdk().log.write(QStringLiteral("LocalAuthSDK_FreeString"));
}
#endif

VN_SDK_EXPORT int32_t LocalAuthSDK_Shutdown() {
  int32_t result = 0;
  {
    std::lock_guard lock(sdk().mutex);
    result = sdk().shutdownResult;
  }
  sdk().log.write(QStringLiteral("LocalAuthSDK_Shutdown"), {}, result);
  return result;
}
