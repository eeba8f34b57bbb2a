#include "analytics_instance.h"

#include <chrono>
#include <cstdio>

namespace sensors_analytics {

namespace {

constexpr std::size_t kMaxNameBytes = 100;
constexpr std::size_t kMaxIdBytes = 255;

struct InstanceSlot {
    std::recursive_mutex lock;
    std::shared_ptr<AnalyticsInstance> instance;
};

// Never destroyed, so the unload steps of the library still find it.
InstanceSlot& slot()
{
    static auto* holder = new InstanceSlot;
    return *holder;
}

bool letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

AnalyticsInstance::AnalyticsInstance(const std::string& stagingPath, const std::string& url,
                                     const std::string& distinctId, bool loginFlag, int32_t recordLimit,
                                     const std::string& option)
    : m_consumer(std::make_unique<AnalyticsConsumer>(url, stagingPath, recordLimit, option)),
      m_distinctId(distinctId),
      m_loginFlag(loginFlag)
{
    m_superProperties.SetString("$lib", "cpp");
    m_superProperties.SetString("$lib_version", "0.3");
    m_superProperties.SetString("os", "windows");
}

AnalyticsInstance::~AnalyticsInstance()
{
    m_consumer.reset();
}

std::recursive_mutex& AnalyticsInstance::IdentityLock()
{
    return slot().lock;
}

bool AnalyticsInstance::CheckId(const char* label, const std::string& id)
{
    if (id.empty()) {
        std::fprintf(stderr, "The %s is empty.\n", label);
        return false;
    }
    if (id.size() > kMaxIdBytes) {
        std::fprintf(stderr, "The %s is too long, max length is 255.\n", label);
        return false;
    }
    return true;
}

bool AnalyticsInstance::CheckName(const char* label, const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameBytes) {
        std::fprintf(stderr, "The %s is empty or too long, max length is 100", label);
        return false;
    }
    bool valid = letter(name[0]);
    for (std::size_t i = 1; valid && i < name.size(); ++i)
        valid = letter(name[i]) || (name[i] >= '0' && name[i] <= '9');
    if (!valid) {
        std::fprintf(stderr, "The %s need to be a valid variable name.", label);
        return false;
    }
    return true;
}

bool AnalyticsInstance::Setup(const std::string& stagingPath, const std::string& url, const std::string& distinctId,
                              bool loginFlag, int32_t recordLimit, const std::string& option)
{
    if (!CheckId("Distinct ID", distinctId))
        return false;
    std::lock_guard guard(slot().lock);
    if (!slot().instance)
        slot().instance = std::make_shared<AnalyticsInstance>(stagingPath, url, distinctId, loginFlag, recordLimit,
                                                              option);
    return true;
}

void AnalyticsInstance::Shutdown()
{
    std::shared_ptr<AnalyticsInstance> ending;
    {
        std::lock_guard guard(slot().lock);
        ending = std::move(slot().instance);
    }
    // Staging happens here, or with a flush that still holds a copy.
    ending.reset();
}

std::shared_ptr<AnalyticsInstance> AnalyticsInstance::Current()
{
    std::lock_guard guard(slot().lock);
    return slot().instance;
}

bool AnalyticsInstance::Track(const std::string& eventName, const PropertiesNode& properties)
{
    std::lock_guard guard(slot().lock);
    return Record("track", eventName, properties, m_distinctId, std::string());
}

bool AnalyticsInstance::Signup(const std::string& loginId)
{
    std::lock_guard guard(slot().lock);
    const bool queued = Record("track_signup", "$SignUp", PropertiesNode(), loginId, m_distinctId);
    m_distinctId = loginId;
    m_loginFlag = true;
    return queued;
}

bool AnalyticsInstance::Record(const std::string& type, const std::string& eventName,
                               const PropertiesNode& properties, const std::string& distinctId,
                               const std::string& originalId)
{
    for (const auto& [name, value] : properties.values()) {
        if (!CheckName("Property Key", name))
            return false;
        if (name == "$time") {
            std::fputs("The property '$time' should be DateTime type.", stderr);
            return false;
        }
    }
    if (type == "track" ? !CheckName("Event Name", eventName) : !CheckId("Original ID", originalId))
        return false;

    PropertiesNode merged;
    merged = m_superProperties;
    for (const auto& [name, value] : properties.values()) {
        if (value.type == utils::PropertyValue::kString)
            merged.SetString(name, value.text);
    }
    const int64_t time = now_ms();
    std::string project;
    if (const auto* value = merged.Find("$project")) {
        project = value->text;
        merged.Remove("$project");
    }
    if (m_loginFlag)
        merged.SetBool("$is_login_id", true);

    utils::ObjectNode lib;
    lib.SetString("$lib", "cpp");
    lib.SetString("$lib_method", "code");
    lib.SetString("$lib_version", "0.3");

    utils::ObjectNode record;
    record.SetString("type", type);
    record.SetNumber("time", time);
    record.SetString("distinct_id", distinctId);
    record.SetObject("properties", merged);
    record.SetObject("lib", lib);
    if (!project.empty())
        record.SetString("project", project);
    record.SetString("event", eventName);
    if (type == "track_signup")
        record.SetString("original_id", originalId);
    m_consumer->Enqueue(record.ToJson());
    return true;
}

} // namespace sensors_analytics
