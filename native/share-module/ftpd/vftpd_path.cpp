#include "vftpd_path.h"

#include <cstdio>
#include <vector>

namespace share_module {

void append_utf8(std::string& out, std::u16string_view text)
{
    // Names are mostly ASCII: a run of them is widened in one step, without a check per byte.
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80)
        ++ascii;
    if (ascii == text.size()) {
        const std::size_t at = out.size();
        out.resize(at + ascii);
        char* to = out.data() + at;
        for (std::size_t i = 0; i < ascii; ++i)
            to[i] = char(text[i]);
        return;
    }
    out.reserve(out.size() + text.size());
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
}

std::string wide_to_utf8(std::u16string_view text)
{
    std::string out;
    append_utf8(out, text);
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

namespace {

// Everything of a line before its name: the mode, the size right-aligned in 13 columns, the date.
void append_line_head(std::string& out, bool folder, uint64_t size, std::string_view date)
{
    out += folder ? std::string_view("drwxr-xr-x    1 1000     100 ") : std::string_view("-rw-r--r--    1 1000     100 ");
    char number[20];
    char* end = number + sizeof number;
    char* at = end;
    do {
        *--at = char('0' + size % 10);
        size /= 10;
    } while (size != 0);
    const auto digits = std::size_t(end - at);
    if (digits < 13)
        out.append(13 - digits, ' ');
    out.append(at, digits);
    out += ' ';
    out += date;
    out += ' ';
}

} // namespace

void append_listing_line(std::string& out, bool folder, uint64_t size, std::string_view date, std::string_view name)
{
    append_line_head(out, folder, size, date);
    out += name;
    out += "\r\n";
}

void append_listing_line(std::string& out, bool folder, uint64_t size, std::string_view date, std::u16string_view name)
{
    append_line_head(out, folder, size, date);
    append_utf8(out, name);
    out += "\r\n";
}

} // namespace share_module
