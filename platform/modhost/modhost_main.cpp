// Stand-in for the remote-control core as a module host: loads a module file,
// runs its entry record with a host runtime and a property set, optionally
// drives the analytics object with statsdrv's commands from standard input,
// and checks that every object it was handed is released. The drive commands come from standard
// input, or with --control from a Unix-domain socket that answers each with one JSON line. The
// call log gets one JSON line per host call, every line the module logs included.
//   modhost <module file> <interface> <version> [--version-type=n] [--authmode=<text>] [--drive]
//           [--call-log=<file>] [--control=<socket path>]

#include "command_source.h"
#include "i_usage_stats.h"
#include "module/mod_interfaces.h"
#include "standin_secrets.h"
#include "share_drive.h"

#include <dlfcn.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace wirekits;

struct EntryRecord {
    uint64_t version;
    const char* name;
    bool (*init)(IVNModRuntime*);
    void (*uninit)();
    bool (*create)(IVNModPropertySet*, IVNModInterface**);
    const char* build_date;
};

std::atomic<int> g_liveObjects{0};
std::mutex g_outputLock;
FILE* g_callLog = nullptr;

std::string json_text(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void log_call(const std::string& call, const std::string& arguments)
{
    if (!g_callLog)
        return;
    const std::string logged = vn::standin_secrets::maskJsonText("{" + arguments + "}");
    vn::standin_secrets::reportLeaks("modhost", logged);
    std::lock_guard guard(g_outputLock);
    std::fprintf(g_callLog, "{\"call\":%s,\"args\":%s}\n", json_text(call).c_str(), logged.c_str());
    std::fflush(g_callLog);
}

class HostCounted : public virtual plinth::IReference {
public:
    HostCounted() { ++g_liveObjects; }
    virtual ~HostCounted() { --g_liveObjects; }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override
    {
        const uint32_t left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<uint32_t> m_count{0};
};

class HostProperty final : public HostCounted, public IVNModProperty {
public:
    HostProperty(uint32_t type, std::string text, uint64_t value) : m_type(type), m_text(std::move(text)), m_value(value) {}
    uint32_t GetType() override { return m_type; }
    void Unused2() override {}
    void Unused3() override {}
    const char* GetString() override { return m_text.c_str(); }
    void Unused5() override {}
    void Unused6() override {}
    uint64_t GetUInt64() override { return m_value; }
    uint32_t AddRef() override { return HostCounted::AddRef(); }
    uint32_t Release() override { return HostCounted::Release(); }

private:
    uint32_t m_type;
    std::string m_text;
    uint64_t m_value;
};

class HostPropertySet final : public HostCounted, public IVNModPropertySet {
public:
    ~HostPropertySet() override
    {
        for (auto& [name, property] : m_properties)
            property->Release();
    }
    void add(const std::string& name, HostProperty* property)
    {
        property->AddRef();
        m_properties[name] = property;
    }
    IVNModProperty* Find(const char* name) override
    {
        log_call("PropertySet.Find", "\"name\":" + json_text(name ? name : ""));
        auto it = m_properties.find(name ? name : "");
        return it == m_properties.end() ? nullptr : it->second;
    }
    uint32_t AddRef() override { return HostCounted::AddRef(); }
    uint32_t Release() override { return HostCounted::Release(); }

private:
    std::map<std::string, HostProperty*> m_properties;
};

class HostRuntime final : public IVNModRuntime {
public:
    explicit HostRuntime(std::optional<std::string> authMode)
    {
        if (authMode) {
            m_authMode = new HostProperty(kPropertyText, *authMode, 0);
            m_authMode->AddRef();
        }
    }
    ~HostRuntime() override
    {
        if (m_authMode)
            m_authMode->Release();
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void Log(uint32_t level, const char* text) override
    {
        {
            std::lock_guard guard(g_outputLock);
            std::printf("%u %s\n", level, text ? text : "");
            std::fflush(stdout);
        }
        log_call("Log", "\"level\":" + std::to_string(level) + ",\"text\":" + json_text(text ? text : ""));
    }
    uint8_t HostCall4(uint8_t code, void*, void*, void*, void*) override
    {
        log_call("Runtime.HostCall4", "\"code\":" + std::to_string(code));
        return 0;
    }
    uint8_t HostCall3(uint8_t code, void*, void*, void*) override
    {
        log_call("Runtime.HostCall3", "\"code\":" + std::to_string(code));
        return 0;
    }
    IVNModProperty* GetProperty(const char* name) override
    {
        log_call("Runtime.GetProperty", "\"name\":" + json_text(name ? name : ""));
        if (m_authMode && name && std::strcmp(name, "vn.env.ssl.authmode") == 0)
            return m_authMode;
        return nullptr;
    }

private:
    HostProperty* m_authMode = nullptr;
};

std::string unquote(const std::string& word)
{
    return word == "''" ? std::string() : word;
}

// statsdrv's commands, on the object the module handed out.
void drive(sensors_analytics::IUsageStats* stats, modhost::command_source& commands)
{
    std::string line;
    while (commands.next(line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        std::string result;
        if (verb == "init") {
            std::string url, id, staging, option;
            words >> url >> id >> staging >> option;
            result = stats->Init(unquote(url).c_str(), unquote(id).c_str(), unquote(staging).c_str(),
                                 unquote(option).c_str()) ? "0" : "-1";
        } else if (verb == "login") {
            std::string id;
            words >> id;
            stats->Login(unquote(id).c_str());
            result = "done";
        } else if (verb == "track") {
            std::string event, json;
            words >> event;
            std::getline(words >> std::ws, json);
            result = stats->Track(unquote(event).c_str(), json.c_str()) ? "0" : "-1";
        } else if (verb == "uninit") {
            stats->Uninit();
            result = "done";
        } else if (verb == "wait") {
            int ms = 0;
            words >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            result = "done";
        } else if (verb.empty()) {
            continue;
        } else {
            result = "unknown " + verb;
        }
        commands.answer("{\"ok\":true,\"cmd\":" + json_text(verb) + ",\"result\":" + json_text(result) + "}");
        std::lock_guard guard(g_outputLock);
        std::printf("%s\n", result.c_str());
        std::fflush(stdout);
    }
}

const char* const kUsage = "usage: modhost <module file> <interface> <version> [--version-type=n] "
                           "[--authmode=<text>] [--drive] [--call-log=<file>] [--control=<socket path>]\n";

int run(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    uint32_t versionType = kPropertyUInt64;
    std::optional<std::string> authMode;
    bool driving = false;
    std::string controlPath;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("--version-type=", 0) == 0)
            versionType = static_cast<uint32_t>(std::strtoul(option.c_str() + 15, nullptr, 0));
        else if (option.rfind("--authmode=", 0) == 0)
            authMode = option.substr(11);
        else if (option == "--drive")
            driving = true;
        else if (option.rfind("--call-log=", 0) == 0)
            g_callLog = std::fopen(option.c_str() + 11, "a");
        else if (option.rfind("--control=", 0) == 0)
            controlPath = option.substr(10);
    }
    // Listening before the module loads, so a client may connect at once.
    std::unique_ptr<modhost::command_source> commands;
    if (!controlPath.empty()) {
        std::string error;
        commands = modhost::control_socket_source(controlPath, &error);
        if (!commands) {
            std::fprintf(stderr, "modhost: control socket %s: %s\n", controlPath.c_str(), error.c_str());
            return 2;
        }
    } else {
        commands = modhost::stdin_source();
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "modhost: %s\n", dlerror());
        return 2;
    }
    auto entry = reinterpret_cast<const EntryRecord* (*)()>(dlsym(library, "vnmod_get_entrypoint"));
    if (!entry || !entry()) {
        std::fprintf(stderr, "modhost: no vnmod_get_entrypoint\n");
        return 2;
    }
    const EntryRecord* record = entry();
    log_call("vnmod_get_entrypoint", "\"name\":" + json_text(record->name) + ",\"version\":" +
                                         std::to_string(record->version));

    auto runtime = std::make_unique<HostRuntime>(authMode);
    const bool initialised = record->init(runtime.get());
    log_call("init", "\"result\":" + std::string(initialised ? "true" : "false"));
    if (!initialised)
        return 1;

    const uint64_t version = std::strtoull(argv[3], nullptr, 0);
    auto* properties = new HostPropertySet;
    properties->AddRef();
    properties->add("vn.module.version", new HostProperty(versionType, argv[3], version));
    properties->add("vn.module.interface.name", new HostProperty(kPropertyText, argv[2], 0));
    IVNModInterface* object = nullptr;
    const bool created = record->create(properties, &object);
    log_call("create", "\"interface\":" + json_text(argv[2]) + ",\"version\":" + std::to_string(version) +
                           ",\"result\":" + (created ? "true" : "false"));
    properties->Release();
    bool uninitialised = false;
    const modhost::host_steps steps{[&object] {
                                        object->Release();
                                        object = nullptr;
                                        log_call("Release", "");
                                    },
                                    [&record, &uninitialised] {
                                        record->uninit();
                                        uninitialised = true;
                                        log_call("uninit", "");
                                    }};
    if (created && object) {
        // The object's type information is private to the module, so no dynamic_cast across.
        if (driving && strcasecmp(argv[2], "IControlFolderSharePlugin") == 0) {
            modhost::drive_folder_share(object, &log_call, *commands, steps);
        } else {
            if (driving && strcasecmp(argv[2], "IUsageStats") == 0)
                drive(static_cast<sensors_analytics::IUsageStats*>(object), *commands);
            steps.release();
        }
    }
    if (!uninitialised)
        steps.uninit();
    runtime.reset(); // the module holds no pointer to it after uninit
    if (g_liveObjects.load() != 0) {
        std::fprintf(stderr, "modhost: %d host objects not released\n", g_liveObjects.load());
        return 3;
    }
    return created ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int code = run(argc, argv);
    if (g_callLog)
        std::fclose(g_callLog);
    return code;
}
