// The JSON store behind the device installer and the services, locked per call.
#include "setupapi/device_installer.h"

#include "store_detail.h"
#include "standin_secrets.h"

#include <json/json.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace vnsetup {
namespace store_detail {

constexpr DWORD ERROR_FILE_NOT_FOUND_ = 2;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_NOT_FOUND_ = 1168;

// The first variable that is set and not empty decides the folder: XDG_RUNTIME_DIR=/run/user/1000
// gives /run/user/1000/vornic/vn-setupapi-store.json. The mkdir creates only the last level, so
// the parent must exist; for an existing folder it does nothing.
std::string storePath()
{
    std::string dir;
    if (const char* v = std::getenv("VN_RUNTIME_DIR"); v && *v)
        dir = v;
    else if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x)
        dir = std::string(x) + "/vornic";
    else
        dir = "/tmp";
    ::mkdir(dir.c_str(), 0700);
    return dir + "/vn-setupapi-store.json";
}

// Runs `change` on the store under an exclusive lock; writes back when it returns true.
void withStore(const std::function<bool(Json::Value&)>& change)
{
    const std::string path = storePath();
    // The lock sits on a file of its own because the store is replaced by rename, and a lock on
    // the store would stay with the replaced file. Each call opens the lock file anew, so calling
    // withStore, or ScriptedError, which uses it, from inside `change` would wait for itself
    // forever.
    const int lockFd = ::open((path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lockFd >= 0)
        ::flock(lockFd, LOCK_EX);
    Json::Value root(Json::objectValue);
    {
        std::ifstream in(path);
        if (in) {
            Json::CharReaderBuilder builder;
            std::string errors;
            // `change` can rely on getting an object: a store that is missing, does not parse or
            // holds another JSON type is presented as an empty one. Lists absent from it read as
            // null and are looped over zero times.
            if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject())
                root = Json::Value(Json::objectValue);
        }
    }
    if (change(root)) {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = " ";
        // The new text goes to a second file that then takes the store's name, so a reader that
        // does not take the lock sees either the old or the new store. The inner block closes the
        // stream, which flushes it before the rename.
        const std::string temp = path + ".tmp";
        {
            std::ofstream out(temp, std::ios::trunc);
            out << Json::writeString(writer, root);
        }
        ::chmod(temp.c_str(), 0600);
        std::rename(temp.c_str(), path.c_str());
    }
    if (lockFd >= 0)
        ::close(lockFd);
}

bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Absent members read as empty text or 0, while presence and enablement default to true, so a
// handwritten device needs little more than its instance and ids. devInst is left at 0 because it
// can depend on the place in the list; GetDevices fills it in.
DeviceInfo toDevice(const Json::Value& d)
{
    DeviceInfo info;
    info.instance = d["instance"].asString();
    if (d["hardwareIds"].isArray())
        for (const auto& id : d["hardwareIds"])
            info.hardwareIds.push_back(id.asString());
    info.present = d.get("present", true).asBool();
    info.enabled = d.get("enabled", true).asBool();
    info.driverVersion = d["DriverVersion"].asString();
    info.infPath = d["InfPath"].asString();
    info.service = d["service"].asString();
    info.status = d["status"].asUInt();
    return info;
}

// The match is exact, case included. The pointer leads into `root`, so it is valid only inside the
// withStore callback and only until the device list is changed.
Json::Value* findDevice(Json::Value& root, const std::string& instance)
{
    for (auto& d : root["devices"])
        if (d["instance"].asString() == instance)
            return &d;
    return nullptr;
}

// Device nodes are named by a number that stays with the device; a device written into the
// store by hand without one answers to its place in the list (1-based).
DWORD devInstOf(const Json::Value& root, const Json::Value& device)
{
    if (DWORD n = device["devInst"].asUInt())
        return n;
    DWORD place = 0;
    for (const auto& d : root["devices"]) {
        ++place;
        // The place is found by address, so `device` must be a reference to the element inside
        // `root`; a copy without a number of its own would get 0.
        if (&d == &device)
            return place;
    }
    return 0;
}

DWORD nextDevInst(const Json::Value& root)
{
    // Starting from the list length keeps the new number clear of the places that unnumbered
    // devices answer to. Three devices without numbers give 4; if one of them carries 7, the
    // result is 8.
    DWORD highest = root["devices"].size();
    for (const auto& d : root["devices"])
        highest = std::max(highest, d["devInst"].asUInt());
    return highest + 1;
}

// The call is logged before the script is consulted, so calls that are made to fail appear in the
// log too.
DWORD failIfScripted(const char* call, const std::string& args)
{
    LogCall(call, args);
    return ScriptedError(call);
}

} // namespace store_detail
using namespace store_detail;

// Gives the text quoted and escaped, ready to be pasted into the hand-built argument objects
// passed to LogCall.
std::string JsonText(const std::string& text)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, Json::Value(text));
}

// Takes and releases the store lock on its own, so callers ask before they enter withStore. The
// key is the name of the system call, not of the function here: GetDevNodeStatus and DevNodeStatus
// both fail under "CM_Get_DevNode_Status".
DWORD ScriptedError(const char* call)
{
    DWORD error = 0;
    withStore([&](Json::Value& root) {
        error = root["errors"].isObject() ? root["errors"].get(call, 0).asUInt() : 0;
        return false;
    });
    return error;
}

// `argsJson` must already be valid JSON, since it goes into the line unquoted. Without
// VN_SETUPAPI_CALL_LOG nothing is recorded.
void LogCall(const char* call, const std::string& argsJson)
{
    const char* path = std::getenv("VN_SETUPAPI_CALL_LOG");
    if (!path || !*path)
        return;
    // Only the masked text is used from here on, both for the leak report and for the log line.
    const std::string args = vn::standin_secrets::maskJsonText(argsJson);
    vn::standin_secrets::reportLeaks(path, args);
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "{\"call\":%s,\"args\":%s}\n", JsonText(call).c_str(), args.c_str());
        std::fclose(log);
    }
}

DWORD GetDevices(bool presentOnly, std::vector<DeviceInfo>* devices)
{
    if (DWORD e = failIfScripted("SetupDiGetClassDevs", std::string("{\"present\":") + (presentOnly ? "true}" : "false}")))
        return e;
    // Cleared only after the scripted failure check, so a failed call leaves the caller's list as
    // it was.
    devices->clear();
    withStore([&](Json::Value& root) {
        for (const auto& d : root["devices"]) {
            DeviceInfo info = toDevice(d);
            info.devInst = devInstOf(root, d);
            if (!presentOnly || info.present)
                devices->push_back(info);
        }
        return false;
    });
    return 0;
}

DWORD CreateRootDevice(const std::string& className, const std::string& hardwareId, std::string* instance,
                       DWORD* devInst)
{
    if (DWORD e = failIfScripted("SetupDiCreateDeviceInfo", "{\"class\":" + JsonText(className) + ",\"hardwareId\":" +
                                                                  JsonText(hardwareId) + "}"))
        return e;
    withStore([&](Json::Value& root) {
        int n = 0;
        std::string name;
        // Takes the lowest free number: with ROOT\X\0000 and ROOT\X\0002 in the store, the new
        // device becomes ROOT\X\0001.
        do {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", n++);
            name = "ROOT\\" + className + "\\" + number;
        } while (findDevice(root, name));
        const DWORD number = nextDevInst(root);
        Json::Value d;
        d["instance"] = name;
        d["hardwareIds"].append(hardwareId);
        // With "newDevicesAbsent" a new root device appears only once the tree is re-enumerated.
        const bool absent = root.get("newDevicesAbsent", false).asBool();
        d["present"] = !absent;
        if (absent)
            d["absentUntilEnumerated"] = true;
        d["enabled"] = true;
        // Stored with the device so that its number stays the same when the removal of an earlier
        // device shifts the places in the list.
        d["devInst"] = number;
        if (devInst)
            *devInst = number;
        root["devices"].append(d);
        *instance = name;
        return true;
    });
    return 0;
}

DWORD RemoveDevice(const std::string& instance, bool* needReboot)
{
    if (DWORD e = failIfScripted("DIF_REMOVE", "{\"instance\":" + JsonText(instance) + "}"))
        return e;
    // The list is rebuilt without the device. An instance that is not found still gives 0 and
    // leaves *needReboot alone, so the caller has to initialise it.
    withStore([&](Json::Value& root) {
        Json::Value kept(Json::arrayValue);
        for (const auto& d : root["devices"]) {
            if (d["instance"].asString() == instance)
                *needReboot = d.get("needReboot", false).asBool();
            else
                kept.append(d);
        }
        root["devices"] = kept;
        return true;
    });
    return 0;
}

DWORD ChangeDeviceState(const std::string& instance, bool enable, bool* needReboot)
{
    if (DWORD e = failIfScripted("DIF_PROPERTYCHANGE", "{\"instance\":" + JsonText(instance) +
                                                           ",\"enable\":" + (enable ? "true}" : "false}")))
        return e;
    withStore([&](Json::Value& root) {
        // As in RemoveDevice, an unknown instance gives 0 and does not touch *needReboot.
        if (Json::Value* d = findDevice(root, instance)) {
            (*d)["enabled"] = enable;
            *needReboot = d->get("needReboot", false).asBool();
        }
        return true;
    });
    return 0;
}

// The lookup by instance name, with Win32 errors; DevNodeStatus is its counterpart by number with
// CR_* results. An absent device fails like an unknown one, and *status is written only on
// success.
DWORD GetDevNodeStatus(const std::string& instance, DWORD* status)
{
    if (DWORD e = ScriptedError("CM_Get_DevNode_Status"))
        return e;
    DWORD result = ERROR_NO_SUCH_DEVINST;
    withStore([&](Json::Value& root) {
        if (Json::Value* d = findDevice(root, instance); d && d->get("present", true).asBool()) {
            *status = (*d)["status"].asUInt();
            result = 0;
        }
        return false;
    });
    return result;
}

namespace {

// A driver installed on the virtual audio device starts running: the driver host named by
// $VN_VAUDIO_HOST is started once, unless one already serves the device.
void startDriverHost(const std::string& hardwareId)
{
    const char* host = std::getenv("VN_VAUDIO_HOST");
    if (!host || !*host || !sameText(hardwareId, "ROOT\\vaudio-driver"))
        return;
    const std::string socket = storePath().substr(0, storePath().rfind('/')) + "/VaudioDriverIpc";
    // The socket's existence in the store's folder is what counts as a host already serving the
    // device.
    if (::access(socket.c_str(), F_OK) == 0)
        return;
    LogCall("StartDriverHost", "{\"host\":" + JsonText(host) + "}");
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // The host gets its own session and no standard streams, so it neither holds the tool's
        // terminal nor writes into its output.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(host, host, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits for the socket in steps of 10 ms, at most 300 times, so about 3 seconds. A failed fork
    // skips the wait; a host that never creates the socket uses it up, and the caller carries on
    // either way.
    for (int i = 0; child > 0 && i < 300 && ::access(socket.c_str(), F_OK) != 0; ++i)
        ::usleep(10000);
}

} // namespace

DWORD UpdateDriverForDevices(const std::string& hardwareId, const std::string& infPath, bool* reboot)
{
    if (DWORD e = failIfScripted("UpdateDriverForPlugAndPlayDevices",
                                 "{\"hardwareId\":" + JsonText(hardwareId) + ",\"inf\":" + JsonText(infPath) + "}"))
        return e;
    std::string version;
    if (DWORD e = InfField(infPath, "Version", "DriverVer", 2, &version))
        return e;
    // For a path without a separator, npos + 1 wraps to 0 and the whole text is taken as the name.
    const std::string name = infPath.substr(infPath.find_last_of("\\/") + 1);
    DWORD result = ERROR_NO_SUCH_DEVINST;
    withStore([&](Json::Value& root) {
        for (auto& d : root["devices"]) {
            const DeviceInfo info = toDevice(d);
            const bool match = std::any_of(info.hardwareIds.begin(), info.hardwareIds.end(),
                                           [&](const std::string& id) { return sameText(id, hardwareId); });
            if (!match || !info.present)
                continue;
            d["DriverVersion"] = version;
            // A device records the driver store's name, such as oem1.inf, only if CopyOemInf has
            // stored this INF before; otherwise it records the INF's own file name.
            std::string stored = name;
            for (const auto& entry : root["driverStore"])
                if (sameText(entry["original"].asString(), name))
                    stored = entry["name"].asString();
            d["InfPath"] = stored;
            d["service"] = "vaudio-driver";
            *reboot = d.get("needReboot", false).asBool();
            result = 0;
        }
        return result == 0;
    });
    // Done after withStore has returned, so the store is not locked during the wait for the host's
    // socket.
    if (result == 0)
        startDriverHost(hardwareId);
    return result;
}

DWORD CopyOemInf(const std::string& infPath, std::string* storedName)
{
    if (DWORD e = failIfScripted("SetupCopyOEMInf", "{\"inf\":" + JsonText(infPath) + "}"))
        return e;
    // Backslashes become slashes so that a Windows-style path can be opened on this file system.
    std::string path = infPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (::access(path.c_str(), R_OK) != 0)
        return ERROR_FILE_NOT_FOUND_;
    const std::string name = infPath.substr(infPath.find_last_of("\\/") + 1);
    withStore([&](Json::Value& root) {
        // An INF is known by its file name alone, ignoring case and folder. Storing it again
        // returns the name it already has and writes nothing; the file's contents are never
        // copied.
        for (const auto& entry : root["driverStore"])
            if (sameText(entry["original"].asString(), name)) {
                *storedName = entry["name"].asString();
                return false;
            }
        Json::Value entry;
        entry["original"] = name;
        entry["name"] = "oem" + std::to_string(root["driverStore"].size() + 1) + ".inf";
        *storedName = entry["name"].asString();
        root["driverStore"].append(entry);
        return true;
    });
    return 0;
}

DWORD UninstallOemInf(const std::string& storedName)
{
    if (DWORD e = failIfScripted("SetupUninstallOEMInf", "{\"name\":" + JsonText(storedName) + "}"))
        return e;
    DWORD result = ERROR_FILE_NOT_FOUND_;
    withStore([&](Json::Value& root) {
        Json::Value kept(Json::arrayValue);
        for (const auto& entry : root["driverStore"]) {
            if (sameText(entry["name"].asString(), storedName))
                result = 0;
            else
                kept.append(entry);
        }
        root["driverStore"] = kept;
        // An unknown name keeps ERROR_FILE_NOT_FOUND_ and the store is not rewritten. Devices that
        // refer to the removed name in "InfPath" are not touched.
        return result == 0;
    });
    return result;
}

DWORD InfField(const std::string& infPath, const std::string& section, const std::string& key, int field,
               std::string* value)
{
    if (DWORD e = failIfScripted("SetupOpenInfFile", "{\"inf\":" + JsonText(infPath) + "}"))
        return e;
    std::string path = infPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::ifstream in(path);
    if (!in)
        return ERROR_FILE_NOT_FOUND_;
    std::string line, current;
    const auto trim = [](std::string s) {
        const size_t a = s.find_first_not_of(" \t\r");
        const size_t b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    while (std::getline(in, line)) {
        // The comment is cut off before trimming, so blanks in front of the semicolon go too, as
        // does the carriage return of a Windows line ending.
        line = trim(line.substr(0, line.find(';')));
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            current = trim(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || !sameText(current, section) || !sameText(trim(line.substr(0, eq)), key))
            continue;
        // The first line with the key decides: "a, b,c" gives "b" for field 2, and field 4 gives
        // ERROR_NOT_FOUND_ without looking at later lines with the same key.
        std::stringstream fields(line.substr(eq + 1));
        std::string part;
        for (int i = 1; std::getline(fields, part, ','); ++i)
            if (i == field) {
                *value = trim(part);
                return 0;
            }
        return ERROR_NOT_FOUND_;
    }
    return ERROR_NOT_FOUND_;
}

namespace {

Json::Int64 nowMs()
{
    using namespace std::chrono;
    // Wall-clock time, because "dueMs" is kept in the store and compared by later calls, possibly
    // from another process.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A service's state after its delay: the change asked for lands `delayMs` after it was asked.
DWORD settledState(Json::Value& service)
{
    // No timer runs; a due change lands when somebody looks. A stop asked for at 1000 with a delay
    // of 500 reads as SERVICE_STOP_PENDING at 1400 and SERVICE_STOPPED from 1500 on. This edits
    // `service`, so callers return true to have it written back.
    const auto now = nowMs();
    const Json::Int64 due = service.get("dueMs", 0).asInt64();
    if (service.isMember("target") && now >= due) {
        service["state"] = service["target"];
        service.removeMember("target");
    }
    return service.get("state", SERVICE_RUNNING).asUInt();
}

DWORD changeService(const std::string& name, bool start)
{
    if (DWORD e = failIfScripted(start ? "StartService" : "ControlService", "{\"name\":" + JsonText(name) + "}"))
        return e;
    DWORD result = 0;
    withStore([&](Json::Value& root) {
        if (!root["services"].isMember(name)) {
            result = ERROR_SERVICE_DOES_NOT_EXIST;
            return false;
        }
        Json::Value& service = root["services"][name];
        // A failure set on this one service, checked after the "errors" script that covers the
        // call for all services. It leaves the state as it is.
        if (DWORD fail = service.get(start ? "failStart" : "failStop", 0).asUInt()) {
            result = fail;
            return false;
        }
        const DWORD state = settledState(service);
        if (start && state == SERVICE_RUNNING) {
            result = ERROR_SERVICE_ALREADY_RUNNING;
            // Written back although the call fails, since settledState may just have completed an
            // earlier change.
            return true;
        }
        if (!start && state == SERVICE_STOPPED) {
            result = ERROR_SERVICE_NOT_ACTIVE;
            return true;
        }
        const Json::Int64 delay = service.get("delayMs", 0).asInt64();
        // A pending service passes both checks above, so a new request replaces the target and due
        // time of the one under way. Even with no delay the pending state is stored first, and the
        // next look settles it.
        service["state"] = start ? SERVICE_START_PENDING : SERVICE_STOP_PENDING;
        service["target"] = start ? SERVICE_RUNNING : SERVICE_STOPPED;
        service["dueMs"] = nowMs() + delay;
        return true;
    });
    return result;
}

} // namespace

DWORD StartService(const std::string& name) { return changeService(name, true); }
DWORD StopService(const std::string& name) { return changeService(name, false); }

DWORD QueryServiceState(const std::string& name, DWORD* state)
{
    // Only the script is consulted here; unlike starting and stopping, a query is not logged.
    if (DWORD e = ScriptedError("QueryServiceStatus"))
        return e;
    DWORD result = 0;
    withStore([&](Json::Value& root) {
        if (!root["services"].isMember(name)) {
            result = ERROR_SERVICE_DOES_NOT_EXIST;
            return false;
        }
        *state = settledState(root["services"][name]);
        return true;
    });
    return result;
}

DWORD DeleteService(const std::string& name)
{
    if (DWORD e = failIfScripted("DeleteService", "{\"name\":" + JsonText(name) + "}"))
        return e;
    DWORD result = ERROR_SERVICE_DOES_NOT_EXIST;
    withStore([&](Json::Value& root) {
        // The entry goes at once, whatever state the service is in, and later calls for it get
        // ERROR_SERVICE_DOES_NOT_EXIST.
        if (root["services"].isMember(name)) {
            root["services"].removeMember(name);
            result = 0;
        }
        return result == 0;
    });
    return result;
}

} // namespace vnsetup
