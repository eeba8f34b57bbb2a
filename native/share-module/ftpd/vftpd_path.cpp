#include "vftpd_path.h"

#include <cstdio>
#include <vector>

namespace share_module {

std::string wide_to_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string normalize_virtual_path(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\')
            continue;
        std::string_view part = path.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? std::string("/") : out;
}

bool has_parent_component(std::string_view path)
{
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\')
            continue;
        if (path.substr(start, i - start) == "..")
            return true;
        start = i + 1;
    }
    return false;
}

std::string listing_date(int year, int month, int day)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d  %04d", kMonths[(month + 11) % 12], day, year);
    return text;
}

std::string listing_line(bool folder, uint64_t size, const std::string& date, const std::string& name)
{
    std::string line;
    append_listing_line(line, folder, size, date, name);
    return line;
}

void append_listing_line(std::string& out, bool folder, uint64_t size, std::string_view date, std::string_view name)
{
    char number[32];
    const int digits = std::snprintf(number, sizeof number, "%13llu", static_cast<unsigned long long>(size));
    out += folder ? std::string_view("drwxr-xr-x    1 1000     100 ") : std::string_view("-rw-r--r--    1 1000     100 ");
    out.append(number, static_cast<std::size_t>(digits));
    out += ' ';
    out += date;
    out += ' ';
    out += name;
    out += "\r\n";
}

} // namespace share_module
