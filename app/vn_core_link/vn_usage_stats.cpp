#include "vn_usage_stats.h"

#include <cstdint>
#include <exception>
#include <mutex>

#include "console_print.h"
#include "dl_open.h"
#include "install_paths.h"
#include "native_utf8.h"

using namespace Qt::Literals::StringLiterals;
using vn::c_adapter::debugPrint;
using vn::c_adapter::DynamicLibraryPtr;
using vn::c_adapter::NativeUtf8;

namespace {

std::mutex usageStatsMutex;
DynamicLibraryPtr usageStatsHandle;

template <typename Signature>
Signature* usageStatsExport(const char* symbol) {
  return reinterpret_cast<Signature*>(VNUsageStatsDynamicLib()->lookup(symbol));
}

}  // namespace

DynamicLibraryPtr VNUsageStatsDynamicLib() {
  const std::lock_guard lock(usageStatsMutex);
  if (usageStatsHandle == nullptr) {
    const QString folder = vn::platform::modulesDir();
    debugPrint(u"usage stats dllpath = "_s + folder);
    usageStatsHandle = vn::c_adapter::dlopenPlatformSpecific(u"usage-stats"_s, folder);
  }
  return usageStatsHandle;
}

int initUsageStats(const QString& serverUrl, const QString& distinctId, const QString& tempDir) {
  auto* call = usageStatsExport<int32_t(const char*, const char*, const char*, const char*)>(
      "init_usage_stats");
  const NativeUtf8 url(serverUrl);
  const NativeUtf8 id(distinctId);
  const NativeUtf8 temp(tempDir);
  const NativeUtf8 fourth(QString{});
  const int32_t result = call(url.get(), id.get(), temp.get(), fourth.get());
  if (result != 0) {
    debugPrint(u"Error initializing usage stats: "_s + QString::number(result));
  }
  return result;
}

void loginUsageStats(const QString& loginId) {
  auto* call = usageStatsExport<void(const char*)>("login");
  try {
    const NativeUtf8 id(loginId);
    call(id.get());
  } catch (const std::exception& error) {
    debugPrint(u"Error login usage stats: "_s + QString::fromUtf8(error.what()));
  }
}

int trackData(const QString& eventName, const QString& jsonProperties) {
  auto* call = usageStatsExport<int32_t(const char*, const char*)>("track_data");
  const NativeUtf8 name(eventName);
  const NativeUtf8 properties(jsonProperties);
  const int32_t result = call(name.get(), properties.get());
  if (result != 0) {
    debugPrint(u"Error tracking data: "_s + QString::number(result));
  }
  return result;
}
