#include "module/module_entry.h"

#include "module/vn_mod_runtime.h"
#include "module/vornic_ssl_auth_handler.h"

#include "http/http_callmgr.h"
#include "plinth/module_log.h"
#include "tidestream/ssl_ctx.h"

#include <cstdio>

namespace wirekits {

namespace {

bool equal_ignoring_ascii_case(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; b[i] && i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return i == a.size() && b[i] == 0;
}

// Reads one property with a reference held for the read.
uint64_t read_uint64(IVNModPropertySet* properties, const char* name)
{
    IVNModProperty* property = properties->Find(name);
    if (!property)
        return 0;
    property->AddRef();
    const uint64_t value = property->GetType() == kPropertyUInt64 ? property->GetUInt64() : 0;
    property->Release();
    return value;
}

std::string read_text(IVNModPropertySet* properties, const char* name)
{
    IVNModProperty* property = properties->Find(name);
    if (!property)
        return {};
    property->AddRef();
    std::string value;
    if (property->GetType() == kPropertyText) {
        const char* text = property->GetString();
        value = text ? text : "";
    }
    property->Release();
    return value;
}

} // namespace

std::string module_version_text(uint64_t version)
{
    char text[48];
    std::snprintf(text, sizeof text, "%u.%u.%u", static_cast<unsigned>(version >> 48),
                  static_cast<unsigned>((version >> 32) & 0xFFFF), static_cast<unsigned>(version & 0xFFFFFFFFu));
    return text;
}

bool module_init(IVNModRuntime* runtime)
{
    if (!runtime)
        return false;
    CVNModRuntime* own = CSingleton_T<CVNModRuntime>::Instance();
    if (runtime != own)
        own->SetHost(runtime);
    tidestream::set_auth_mode_handler(&VornicSSLAuthHandler::instance());
    http::start_callmgr();
    return true;
}

void module_uninit()
{
    CSingleton_T<CVNModRuntime>::Instance()->SetHost(nullptr);
    http::stop_callmgr();
}

bool module_create(const ModuleParameters& parameters, IVNModPropertySet* properties, IVNModInterface** out)
{
    const char* tag = parameters.tag;
    if (!out || !properties) {
        plinth::module_log(4, "[%s] %s_create invalid param", tag, tag);
        return false;
    }
    properties->AddRef();
    const uint64_t requested = read_uint64(properties, "vn.module.version");
    const std::string name = read_text(properties, "vn.module.interface.name");
    bool created = false;
    if (requested == 0 || name.empty()) {
        plinth::module_log(4, "[%s] %s_create invalid property", tag, tag);
    } else {
        plinth::module_log(1, "[%s] %s_create interface %s  version %s modversion %s", tag, tag, name.c_str(),
                           module_version_text(requested).c_str(), module_version_text(parameters.version).c_str());
        if (!equal_ignoring_ascii_case(name, parameters.interfaceName)) {
            plinth::module_log(4, "[%s] %s_create invalid interface %s", tag, tag, name.c_str());
        } else if (!parameters.versionAccepted(requested)) {
            plinth::module_log(4, "[%s] %s_create fail, version not match", tag, tag);
        } else if (IVNModInterface* object = parameters.makeObject()) {
            object->AddRef();
            *out = object;
            plinth::module_log(1, "[%s] %s_create success", tag, tag);
            created = true;
        }
    }
    properties->Release();
    return created;
}

} // namespace wirekits
