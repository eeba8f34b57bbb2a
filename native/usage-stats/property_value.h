#pragma once
// Values of analytics records: a typed value, a name-ordered map of them, and
// the record's JSON text.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sensors_analytics {
namespace utils {

class ObjectNode;

struct PropertyValue {
    enum Type : int32_t { kNone = 0, kNumber = 1, kString = 2, kList = 3, kDouble = 4, kBool = 5, kObject = 6 };

    PropertyValue() = default;
    PropertyValue(const PropertyValue& other);
    PropertyValue& operator=(const PropertyValue& other);
    ~PropertyValue();

    int32_t type = kNone;
    int64_t number = 0;
    bool boolean = false;
    std::string text;
    std::vector<std::string> list;
    std::unique_ptr<ObjectNode> object;
};

class ObjectNode {
public:
    ObjectNode() = default;
    ObjectNode(const ObjectNode&) = default;
    ObjectNode& operator=(const ObjectNode&) = default;
    virtual ~ObjectNode() = default;

    // False (with the message on standard error) when the text breaks the text rule.
    bool SetString(const std::string& name, const std::string& text);
    void SetBool(const std::string& name, bool value);
    void SetNumber(const std::string& name, int64_t value);
    void SetObject(const std::string& name, const ObjectNode& value);
    void Remove(const std::string& name) { m_values.erase(name); }
    const PropertyValue* Find(const std::string& name) const;

    const std::map<std::string, PropertyValue>& values() const { return m_values; }

    // No blank or line break; members in byte order of their names.
    std::string ToJson() const;
    void AppendJson(std::string& out) const;

    static void AppendEscaped(std::string& out, const std::string& text);
    // The single bytes tab, LF, CR and 0x20-0x7E, and well-formed multi-byte UTF-8.
    static bool IsValidText(const std::string& text);

protected:
    std::map<std::string, PropertyValue> m_values;
};

} // namespace utils

class PropertiesNode : public utils::ObjectNode {
public:
    PropertiesNode() = default;
    PropertiesNode(const PropertiesNode&) = default;
    PropertiesNode& operator=(const PropertiesNode& other)
    {
        if (this != &other) {
            m_values.clear();
            m_values = other.m_values;
        }
        return *this;
    }
};

} // namespace sensors_analytics
