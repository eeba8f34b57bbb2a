// The core's runtime functions, with the signatures the app binds. Each call is logged with its
// exact arguments and every input is copied before the call returns.

#include <QtCore/QJsonArray>

#include <cstdint>
#include <cstring>

#include "standin_core.h"
#include "standin_export.h"

using vn::core_standin::CallLog;
using vn::core_standin::StandinCore;

namespace {

// The property record as the app reads it: a 32-bit tag, padding, then the 8-byte value.
// Counts a property record as given back; only the library that makes the records defines it.
extern "C" __attribute__((weak)) void vn_core_standin_property_released(const void* record);

struct StandinPropertyParam {
  int32_t type;
  int64_t data;
};
static_assert(sizeof(StandinPropertyParam) == 16);

// The control socket must be up before the program's first call, so the state is made at load.
__attribute__((constructor)) void startStandinCore() { StandinCore::instance(); }

}  // namespace

VN_STANDIN_EXPORT intptr_t vn_core_link_init(void* apiData, int64_t nativePort, int64_t windowId,
                                             int64_t pluginId, int64_t channelId) {
  StandinCore& core = StandinCore::instance();
  core.attach(apiData, nativePort);
  const QJsonValue ret = core.nextResult(QStringLiteral("vn_core_link_init"), 0);
  core.log().write("vn_core_link_init",
                   QJsonArray{CallLog::pointer(apiData), static_cast<qint64>(nativePort),
                              static_cast<qint64>(windowId), static_cast<qint64>(pluginId),
                              static_cast<qint64>(channelId)},
                   ret);
  return static_cast<intptr_t>(ret.toInteger());
}

VN_STANDIN_EXPORT void vn_core_link_uninit(int64_t windowId) {
  StandinCore& core = StandinCore::instance();
  core.log().write("vn_core_link_uninit", QJsonArray{static_cast<qint64>(windowId)});
  core.detach();
}

VN_STANDIN_EXPORT void vn_core_link_set_iniconfig(bool enable, const char* path) {
  StandinCore& core = StandinCore::instance();
  if (path != nullptr) {
    core.setIniPath(QString::fromUtf8(path));
  }
  core.log().write("vn_core_link_set_iniconfig", QJsonArray{enable, CallLog::text(path)});
}

VN_STANDIN_EXPORT void vn_core_link_runtime_set_env(const char* key, uint32_t kind, const void* value,
                                                    uint32_t length) {
  StandinCore& core = StandinCore::instance();
  // Kind 3 is a NUL-terminated UTF-8 text; other kinds are logged by address only.
  QJsonValue loggedValue = CallLog::pointer(value);
  if (kind == 3 && value != nullptr) {
    const QString text = QString::fromUtf8(static_cast<const char*>(value));
    loggedValue = text;
    if (key != nullptr) {
      core.setEnv(QString::fromUtf8(key), text);
    }
  }
  core.log().write("vn_core_link_runtime_set_env",
                   QJsonArray{CallLog::text(key), static_cast<qint64>(kind), loggedValue,
                              static_cast<qint64>(length)});
}

VN_STANDIN_EXPORT void vn_core_link_release_propertyparam(void* record) {
  QJsonValue logged = QJsonValue::Null;
  if (record != nullptr) {
    StandinPropertyParam param{};
    std::memcpy(&param, record, sizeof param);
    logged = QJsonObject{{QStringLiteral("type"), param.type},
                         {QStringLiteral("data"), static_cast<qint64>(param.data)}};
    if (vn_core_standin_property_released != nullptr) vn_core_standin_property_released(record);
  }
  StandinCore::instance().log().write("vn_core_link_release_propertyparam", QJsonArray{logged});
}

VN_STANDIN_EXPORT void vn_core_link_warmup(const char* modulesDir, const char* iniPath) {
  StandinCore::instance().log().write("vn_core_link_warmup",
                                      QJsonArray{CallLog::text(modulesDir), CallLog::text(iniPath)});
}
