#pragma once
// The analytics object behind the exports and the module's `create`: checks
// the calls and runs each track request as a task on its own worker.

#include "i_usage_stats.h"

#include "plinth/crt_section.h"
#include "plinth/reference.h"
#include "plinth/task.h"
#include "tidestream/reactor.h"

#include <atomic>
#include <string>

namespace sensors_analytics {

class SensorsDatas final : public plinth::CReference, public IUsageStats {
public:
    SensorsDatas() = default;

    bool HostOpen() override { return true; }
    bool HostReady() override { return true; }
    uint32_t HostState() override { return 0; }

    bool Init(const char* url, const char* distinctId, const char* stagingPath, const char* option) override;
    bool Uninit() override;
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsEnabled() override { return m_enabled; }
    bool Track(const char* eventName, const char* json) override;
    void Login(const char* loginId) override;

    // Runs on the worker; the result is not used.
    bool TarckTask(std::string eventName, std::string json);
    // Null when memory runs out.
    plinth::ITask* MakeTrackTask(const std::string& eventName, const std::string& json);

private:
    ~SensorsDatas() override;
    void StartReactor();

    tidestream::CReactor _reactor;
    std::atomic<bool> m_enabled{true};
    std::string m_loginId; // guarded by the identity lock
};

} // namespace sensors_analytics
