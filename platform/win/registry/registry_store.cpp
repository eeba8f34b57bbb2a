#include "registry_store.h"

#include "registry_wire.h"
#include "win_registry.h"

#include <algorithm>

namespace vn::winreg {

std::string RegistryStore::lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

std::string RegistryStore::keyName(const Json::Value& request)
{
    const uint64_t root = request.get("root", Json::UInt64(HKEY_CURRENT_USER)).asUInt64();
    return std::to_string(root) + "\\" + lower(request.get("key", "").asString());
}

Json::Value RegistryStore::set(const Json::Value& request)
{
    Value value;
    value.type = request.get("type", REG_SZ).asUInt();
    if (request.isMember("dword")) {
        const uint32_t dword = request["dword"].asUInt();
        for (int i = 0; i < 4; ++i)
            value.bytes.push_back(static_cast<char>((dword >> (8 * i)) & 0xFF));
    } else if (request.isMember("text")) {
        // Stored the way the system stores a text: UTF-16LE with its terminator.
        std::u16string text = to_utf16(request["text"].asString());
        text.push_back(u'\0');
        for (char16_t unit : text) {
            value.bytes.push_back(static_cast<char>(unit & 0xFF));
            value.bytes.push_back(static_cast<char>(unit >> 8));
        }
    } else if (!from_hex(request.get("hex", "").asString(), value.bytes)) {
        Json::Value answer;
        answer["error"] = "bad hex";
        return answer;
    }
    m_keys[keyName(request)][lower(request.get("value", "").asString())] = value;
    Json::Value answer;
    answer["ok"] = true;
    answer["bytes"] = Json::UInt(value.bytes.size());
    return answer;
}

Json::Value RegistryStore::handle(const Json::Value& request, Json::Value& logEntry, bool& running)
{
    const std::string op = request.get("op", "").asString();
    Json::Value answer;
    if (op == "open") {
        long error = ERROR_FILE_NOT_FOUND;
        const std::string name = keyName(request);
        if (m_keys.count(name)) {
            const uint64_t handle = m_nextHandle++;
            m_handles[handle] = name;
            answer["handle"] = Json::UInt64(handle);
            error = ERROR_SUCCESS;
        }
        answer["error"] = Json::Int(error);
        logEntry["fn"] = "RegOpenKeyExW";
        logEntry["args"].append(request.get("root", 0));
        logEntry["args"].append(request.get("key", ""));
        logEntry["args"].append(request.get("options", 0));
        logEntry["args"].append(request.get("access", 0));
        logEntry["ret"] = Json::Int(error);
        return answer;
    }
    if (op == "query") {
        long error = ERROR_FILE_NOT_FOUND;
        const auto handle = m_handles.find(request.get("handle", 0).asUInt64());
        if (handle == m_handles.end()) {
            error = ERROR_INVALID_HANDLE;
        } else {
            const Key& key = m_keys[handle->second];
            const auto value = key.find(lower(request.get("value", "").asString()));
            if (value != key.end()) {
                const uint32_t room = request.get("room", 0).asUInt();
                error = value->second.bytes.size() > room ? ERROR_MORE_DATA : ERROR_SUCCESS;
                answer["type"] = value->second.type;
                answer["data"] = to_hex(value->second.bytes);
            }
        }
        answer["error"] = Json::Int(error);
        logEntry["fn"] = "RegQueryValueExW";
        logEntry["args"].append(request.get("handle", 0));
        logEntry["args"].append(request.get("value", ""));
        logEntry["args"].append(request.get("room", 0));
        logEntry["ret"] = Json::Int(error);
        return answer;
    }
    if (op == "close") {
        const long error = m_handles.erase(request.get("handle", 0).asUInt64()) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
        answer["error"] = Json::Int(error);
        logEntry["fn"] = "RegCloseKey";
        logEntry["args"].append(request.get("handle", 0));
        logEntry["ret"] = Json::Int(error);
        return answer;
    }
    if (op == "set")
        return set(request);
    if (op == "create_key") {
        m_keys[keyName(request)];
        answer["ok"] = true;
    } else if (op == "delete") {
        answer["ok"] = m_keys[keyName(request)].erase(lower(request.get("value", "").asString())) != 0;
    } else if (op == "delete_key") {
        answer["ok"] = m_keys.erase(keyName(request)) != 0;
    } else if (op == "reset") {
        m_keys.clear();
        m_handles.clear();
        answer["ok"] = true;
    } else if (op == "quit") {
        running = false;
        answer["ok"] = true;
    } else {
        answer["error"] = "unknown op";
    }
    return answer;
}

} // namespace vn::winreg
