// The file's exports: the four analytics functions that `app` calls and the
// module entry point that the core calls.

#include "analytics_instance.h"
#include "sensors_datas.h"

#include "http/http_callmgr.h"
#include "module/module_entry.h"
#include "module/vn_mod_runtime.h"
#include "plinth/ref_obj.h"

#include <cstdint>
#include <new>

#define VN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using sensors_analytics::SensorsDatas;

bool usage_stats_version_accepted(uint64_t requested)
{
    return (requested >> 48) >= 1;
}

wirekits::IVNModInterface* usage_stats_make_object()
{
    return new (std::nothrow) SensorsDatas;
}

constexpr wirekits::ModuleParameters kUsageStatsParameters{
    0x0001000000000000ull, "IUsageStats", "usage_stats", &usage_stats_version_accepted, &usage_stats_make_object};

bool usage_stats_create(wirekits::IVNModPropertySet* properties, wirekits::IVNModInterface** out)
{
    return wirekits::module_create(kUsageStatsParameters, properties, out);
}

const wirekits::ModuleEntryRecord kEntryRecord{kUsageStatsParameters.version, "usage-stats", &wirekits::module_init,
                                               &wirekits::module_uninit, &usage_stats_create, __DATE__ " " __TIME__};

// The object behind the four analytics exports; lives from the first init to unload.
class ExportState {
public:
    ExportState()
    {
        // Made now so that the log path outlives this object at unload.
        wirekits::CSingleton_T<wirekits::CVNModRuntime>::Instance();
    }
    ~ExportState()
    {
        // `app` never calls uninit_usage_stats: what is still queued is staged here instead of dying.
        if (singleton && sensors_analytics::AnalyticsInstance::Current())
            singleton->Uninit();
        if (callManagerStarted)
            http::stop_callmgr();
        singleton = nullptr;
    }

    plinth::CRefObj<SensorsDatas> singleton;
    bool callManagerStarted = false;
};

ExportState g_exports;

} // namespace

VN_EXPORT int32_t init_usage_stats(const char* url, const char* distinctId, const char* stagingPath,
                                   const char* option)
{
    if (!g_exports.singleton)
        g_exports.singleton = new (std::nothrow) SensorsDatas;
    if (!g_exports.singleton || !g_exports.singleton->Init(url, distinctId, stagingPath, option))
        return -1;
    if (!g_exports.callManagerStarted) {
        http::start_callmgr();
        g_exports.callManagerStarted = true;
    }
    return 0;
}

VN_EXPORT void login(const char* loginId)
{
    if (g_exports.singleton)
        g_exports.singleton->Login(loginId);
}

VN_EXPORT int32_t track_data(const char* eventName, const char* json)
{
    if (!g_exports.singleton)
        return -1;
    return g_exports.singleton->Track(eventName, json) ? 0 : -1;
}

VN_EXPORT void uninit_usage_stats()
{
    if (g_exports.singleton)
        (void)g_exports.singleton->Uninit();
}

VN_EXPORT const wirekits::ModuleEntryRecord* vnmod_get_entrypoint()
{
    return &kEntryRecord;
}
