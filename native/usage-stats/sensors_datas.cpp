#include "sensors_datas.h"

#include "analytics_instance.h"

#include "plinth/module_log.h"
#include "plinth/ref_obj.h"

#include <json/json.h>

#include <cstdio>
#include <memory>
#include <new>
#include <sstream>

namespace sensors_analytics {

namespace {

bool empty_text(const char* text)
{
    return !text || !*text;
}

// The text form of one member, or false for arrays and objects.
bool member_text(const Json::Value& value, std::string& out)
{
    switch (value.type()) {
    case Json::nullValue: out.clear(); return true;
    case Json::intValue: out = std::to_string(value.asInt64()); return true;
    case Json::uintValue: out = std::to_string(value.asUInt64()); return true;
    case Json::realValue: {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value.asDouble());
        out = text;
        return true;
    }
    case Json::stringValue: out = value.asString(); return true;
    case Json::booleanValue: out = value.asBool() ? "true" : "false"; return true;
    default: return false;
    }
}

} // namespace

SensorsDatas::~SensorsDatas()
{
    _reactor.Stop();
}

void SensorsDatas::StartReactor()
{
    if (!_reactor.IsStarted())
        _reactor.Start(1);
}

bool SensorsDatas::Init(const char* url, const char* distinctId, const char* stagingPath, const char* option)
{
    if (empty_text(url) || empty_text(distinctId) || empty_text(stagingPath)) {
        plinth::module_log(4, "[%s] [sensors] initialization failed because of parameter error", "SensorsDatas::Init");
        return false;
    }
    if (!m_enabled)
        return false;
    StartReactor();
    // A distinct id the set-up refuses would leave no instance and lose every event.
    if (!AnalyticsInstance::Setup(stagingPath, url, distinctId, true, 200, option ? option : "")) {
        plinth::module_log(4, "[%s] [sensors] initialization failed because of parameter error", "SensorsDatas::Init");
        return false;
    }
    plinth::module_log(1, "[%s] [sensors] initialization succeed", "SensorsDatas::Init");
    return true;
}

plinth::ITask* SensorsDatas::MakeTrackTask(const std::string& eventName, const std::string& json)
{
    try {
        return plinth::create_task(&SensorsDatas::TarckTask, this, eventName, json);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool SensorsDatas::Track(const char* eventName, const char* json)
{
    if (empty_text(eventName) || empty_text(json)) {
        plinth::module_log(4, "[%s] [sensors] track failed because of parameter error", "SensorsDatas::Track");
        return false;
    }
    if (!m_enabled)
        return false;
    StartReactor();
    plinth::CRefObj<plinth::ITask> task(MakeTrackTask(eventName, json));
    if (!task)
        return false;
    _reactor.SetTimer(task.get(), 0, true);
    return true;
}

bool SensorsDatas::TarckTask(std::string eventName, std::string json)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    Json::Value root;
    std::string errors;
    std::istringstream input(json);
    if (!Json::parseFromStream(builder, input, &root, &errors)) {
        plinth::module_log(4, "[%s] [sensors] track failed because of data is not json format", "SensorsDatas::TarckTask");
        return false;
    }
    if (!root.isObject()) {
        plinth::module_log(4, "[%s] [sensors] track skipped because the data is not a json object", "SensorsDatas::TarckTask");
        return false;
    }
    PropertiesNode properties;
    for (const auto& name : root.getMemberNames()) {
        std::string text;
        if (!member_text(root[name], text)) {
            plinth::module_log(2, "[%s] [sensors] property %s skipped, arrays and objects have no text form",
                               "SensorsDatas::TarckTask", name.c_str());
            continue;
        }
        properties.SetString(name, text);
    }

    std::shared_ptr<AnalyticsInstance> instance;
    {
        std::lock_guard guard(AnalyticsInstance::IdentityLock());
        if (!m_loginId.empty())
            properties.SetString("userid", m_loginId);
        instance = AnalyticsInstance::Current();
        if (instance)
            instance->Track(eventName, properties);
    }
    if (!instance || !instance->Flush()) {
        plinth::module_log(4, "[%s] [sensors] data send failed!", "SensorsDatas::TarckTask");
        return false;
    }
    return true;
}

void SensorsDatas::Login(const char* loginId)
{
    if (!loginId) {
        plinth::module_log(4, "[%s] [sensors] track Login because of parameter error", "SensorsDatas::Login");
        return;
    }
    if (!m_enabled)
        return;
    StartReactor();
    {
        std::lock_guard guard(AnalyticsInstance::IdentityLock());
        m_loginId = loginId;
        if (auto instance = AnalyticsInstance::Current())
            instance->Signup(loginId);
    }
    plinth::module_log(1, "[%s] [sensors] Login succeed", "SensorsDatas::Login");
}

bool SensorsDatas::Uninit()
{
    if (!m_enabled)
        return false;
    if (_reactor.IsStarted())
        _reactor.Stop();
    AnalyticsInstance::Shutdown();
    plinth::module_log(1, "[%s] [sensors] uninit succeed", "SensorsDatas::Uninit");
    return true;
}

} // namespace sensors_analytics
