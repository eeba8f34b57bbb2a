#include "property_value.h"

#include <cstdio>

namespace sensors_analytics::utils {

namespace {

constexpr std::size_t kMaxTextBytes = 8192;

bool continuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

} // namespace

PropertyValue::PropertyValue(const PropertyValue& other)
{
    *this = other;
}

PropertyValue& PropertyValue::operator=(const PropertyValue& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    number = other.number;
    boolean = other.boolean;
    text = other.text;
    list = other.list;
    object = other.object ? std::make_unique<ObjectNode>(*other.object) : nullptr;
    return *this;
}

PropertyValue::~PropertyValue() = default;

bool ObjectNode::IsValidText(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E)) {
            ++i;
            continue;
        }
        // Lead byte: range of the second byte and the number of continuation bytes after it.
        unsigned char lo = 0x80, hi = 0xBF;
        std::size_t more = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 0;
        } else if (c == 0xE0) {
            lo = 0xA0, more = 1;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            more = 1;
        } else if (c == 0xED) {
            hi = 0x9F, more = 1;
        } else if (c == 0xF0) {
            lo = 0x90, more = 2;
        } else if (c >= 0xF1 && c <= 0xF3) {
            more = 2;
        } else if (c == 0xF4) {
            hi = 0x8F, more = 2;
        } else {
            return false;
        }
        if (i + 1 >= n || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (std::size_t k = 0; k < more; ++k) {
            if (i + 2 + k >= n || !continuation(p[i + 2 + k]))
                return false;
        }
        i += 2 + more;
    }
    return true;
}

bool ObjectNode::SetString(const std::string& name, const std::string& text)
{
    if (text.size() > kMaxTextBytes) {
        std::fprintf(stderr, "String property '%s' is too long, value: %s\n", name.c_str(), text.c_str());
        return false;
    }
    if (!IsValidText(text)) {
        std::fprintf(stderr, "String property '%s' is not valid UTF-8 string, value: %s\n", name.c_str(),
                     text.c_str());
        return false;
    }
    PropertyValue value;
    value.type = PropertyValue::kString;
    value.text = text;
    m_values[name] = std::move(value);
    return true;
}

void ObjectNode::SetBool(const std::string& name, bool flag)
{
    PropertyValue value;
    value.type = PropertyValue::kBool;
    value.boolean = flag;
    m_values[name] = std::move(value);
}

void ObjectNode::SetNumber(const std::string& name, int64_t number)
{
    PropertyValue value;
    value.type = PropertyValue::kNumber;
    value.number = number;
    m_values[name] = std::move(value);
}

void ObjectNode::SetObject(const std::string& name, const ObjectNode& node)
{
    PropertyValue value;
    value.type = PropertyValue::kObject;
    value.object = std::make_unique<ObjectNode>(node);
    m_values[name] = std::move(value);
}

const PropertyValue* ObjectNode::Find(const std::string& name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

void ObjectNode::AppendEscaped(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    out += '"';
}

void ObjectNode::AppendJson(std::string& out) const
{
    out += '{';
    bool first = true;
    for (const auto& [name, value] : m_values) {
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
        switch (value.type) {
        case PropertyValue::kNumber: out += std::to_string(value.number); break;
        case PropertyValue::kString: AppendEscaped(out, value.text); break;
        case PropertyValue::kBool: out += value.boolean ? "true" : "false"; break;
        case PropertyValue::kObject:
            if (value.object)
                value.object->AppendJson(out);
            else
                out += "{}";
            break;
        default: out += "null"; break;
        }
    }
    out += '}';
}

std::string ObjectNode::ToJson() const
{
    std::string out;
    AppendJson(out);
    return out;
}

} // namespace sensors_analytics::utils
