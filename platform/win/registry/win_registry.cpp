/*
 * Forwards registry calls as JSON requests over exchange_line and turns each JSON answer into a
 * Win32 error code and out-parameters. The open, query and close functions build their own request
 * and share one helper that serialises it, sends it and accepts only a JSON object in return. The
 * handle number that a successful open takes from the answer is what later queries and the close
 * send back. No state is kept here between calls.
 */
#include "win_registry.h"

#include "registry_wire.h"

#include <json/json.h>

#include <cstring>
#include <memory>
#include <sstream>

namespace vn::winreg {

namespace {

std::u16string wideText(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

bool call(const Json::Value& request, Json::Value& answer)
{
    Json::StreamWriterBuilder writer;
    // Without indentation the writer puts the whole request on one line; its default layout would
    // spread it over several.
    writer["indentation"] = "";
    const std::string reply = exchange_line(Json::writeString(writer, request));
    if (reply.empty())
        return false;
    Json::CharReaderBuilder reader;
    std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
    std::string errors;
    return parser->parse(reply.data(), reply.data() + reply.size(), &answer, &errors) && answer.isObject();
}

} // namespace

long RegOpenKeyExW(HKEY root, const char16_t* subKey, uint32_t options, uint32_t access, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_HANDLE;
    *result = 0;
    Json::Value request;
    request["op"] = "open";
    request["root"] = Json::UInt64(root);
    request["key"] = to_utf8(wideText(subKey));
    request["options"] = options;
    request["access"] = access;
    Json::Value answer;
    if (!call(request, answer))
        return ERROR_FILE_NOT_FOUND;
    // An answer without an "error" field counts as a missing key, and *result then stays 0.
    const long error = answer.get("error", Json::Int(ERROR_FILE_NOT_FOUND)).asInt();
    if (error == ERROR_SUCCESS)
        *result = static_cast<HKEY>(answer.get("handle", 0).asUInt64());
    return error;
}

long RegQueryValueExW(HKEY key, const char16_t* valueName, uint32_t* /*reserved*/, uint32_t* type, uint8_t* data,
                      uint32_t* size)
{
    if (data && !size)
        return ERROR_INVALID_HANDLE;
    Json::Value request;
    request["op"] = "query";
    request["handle"] = Json::UInt64(key);
    request["value"] = to_utf8(wideText(valueName));
    request["room"] = size ? *size : 0u;
    Json::Value answer;
    if (!call(request, answer))
        return ERROR_INVALID_HANDLE;
    const long error = answer.get("error", Json::Int(ERROR_FILE_NOT_FOUND)).asInt();
    // ERROR_MORE_DATA passes on as well: the final result is decided below from the decoded byte
    // count.
    if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA)
        return error;
    std::string bytes;
    if (!from_hex(answer.get("data", "").asString(), bytes))
        return ERROR_INVALID_HANDLE;
    if (type)
        *type = answer.get("type", 0).asUInt();
    const auto stored = static_cast<uint32_t>(bytes.size());
    if (!size)
        return ERROR_SUCCESS;
    // With room for 4 bytes and 10 stored, *size becomes 10 and data stays untouched. Null data
    // skips this test and gets the size with ERROR_SUCCESS.
    if (data && stored > *size) {
        *size = stored;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, bytes.data(), stored);
    *size = stored;
    return ERROR_SUCCESS;
}

long RegCloseKey(HKEY key)
{
    Json::Value request;
    request["op"] = "close";
    request["handle"] = Json::UInt64(key);
    Json::Value answer;
    if (!call(request, answer))
        return ERROR_INVALID_HANDLE;
    return answer.get("error", Json::Int(ERROR_INVALID_HANDLE)).asInt();
}

} // namespace vn::winreg
