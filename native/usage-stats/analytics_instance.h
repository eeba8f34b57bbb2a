#pragma once
// The process-wide analytics instance: identity, super properties, the rules
// on names and texts, and the records of track and sign-up events.

#include "analytics_consumer.h"
#include "property_value.h"

#include <memory>
#include <mutex>
#include <string>

namespace sensors_analytics {

class AnalyticsInstance {
public:
    AnalyticsInstance(const std::string& stagingPath, const std::string& url, const std::string& distinctId,
                      bool loginFlag, int32_t recordLimit, const std::string& option);
    // The consumer goes first: it stages what is still queued.
    ~AnalyticsInstance();

    // False (nothing created) for an unusable distinct id; true when one exists already.
    static bool Setup(const std::string& stagingPath, const std::string& url, const std::string& distinctId,
                      bool loginFlag, int32_t recordLimit, const std::string& option);
    // Deletes the instance; the last user of a shared copy finishes the staging.
    static void Shutdown();
    static std::shared_ptr<AnalyticsInstance> Current();

    // Serialises the identity against the recording of events.
    static std::recursive_mutex& IdentityLock();

    bool Track(const std::string& eventName, const PropertiesNode& properties);
    bool Signup(const std::string& loginId);
    bool Flush() { return m_consumer->Flush(); }

    AnalyticsConsumer& consumer() { return *m_consumer; }
    const std::string& distinctId() const { return m_distinctId; }

    // Each writes its refusal to standard error.
    static bool CheckName(const char* label, const std::string& name);
    static bool CheckId(const char* label, const std::string& id);

private:
    bool Record(const std::string& type, const std::string& eventName, const PropertiesNode& properties,
                const std::string& distinctId, const std::string& originalId);

    std::unique_ptr<AnalyticsConsumer> m_consumer;
    PropertiesNode m_superProperties;
    std::string m_distinctId;
    bool m_loginFlag = false;
};

} // namespace sensors_analytics
