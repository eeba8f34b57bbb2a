/*
 * Looks up the current user's proxy for one scheme in the registry. read_system_proxy opens the
 * key and closes it again whatever readFromKey answers. readFromKey checks the enable flag, turns
 * the raw UTF-16 bytes into narrow text and parses one of two forms, told apart by whether an '='
 * occurs. The splitting helpers keep no state between calls.
 */
#include "tidestream/system_proxy.h"

#include "plinth/text.h"

#include "win_registry.h"

#include <cstdlib>
#include <cstring>
#include <climits>
#include <cuchar>

namespace tidestream {

namespace {

constexpr uint32_t kProxyServerRoom = 520; // 260 UTF-16 units

// The setting in the locale's narrow character set; characters it cannot
// hold become '?'.
std::string narrowText(const std::u16string& wide)
{
    std::string out;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = wide[i];
        // A high surrogate followed by a low one is joined, and ++i skips the low half: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired half goes to the conversion as it
        // is.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
        const std::size_t n = std::c32rtomb(bytes, cp, &state);
        // After a failed conversion the shift state is unspecified, so it is reset before the next
        // character.
        if (n == static_cast<std::size_t>(-1)) {
            out.push_back('?');
            state = std::mbstate_t{};
        } else {
            out.append(bytes, n);
        }
    }
    return out;
}

// The port is read up to the first non-digit: "8080x" gives 8080, and text that does not start
// with a number gives 0.
void hostAndPort(const std::string& first, const std::string& second, std::string& host, int& port)
{
    host = first;
    port = static_cast<int>(std::strtol(second.c_str(), nullptr, 10));
}

int readFromKey(vn::winreg::HKEY key, const std::string& scheme, std::string& host, int& port)
{
    uint32_t enabled = 0;
    uint32_t type = 0;
    uint32_t size = sizeof enabled;
    uint8_t dword[4] = {};
    // A flag that is missing or not four bytes long leaves enabled at 0 and so counts as a
    // disabled proxy. The bytes are joined lowest first: 01 00 00 00 is 1.
    if (vn::winreg::RegQueryValueExW(key, u"ProxyEnable", nullptr, &type, dword, &size) == vn::winreg::ERROR_SUCCESS &&
        size == 4)
        enabled = uint32_t{dword[0]} | uint32_t{dword[1]} << 8 | uint32_t{dword[2]} << 16 | uint32_t{dword[3]} << 24;
    if (enabled == 0)
        return -1;

    uint8_t raw[kProxyServerRoom] = {};
    // In and out: the room in bytes before the query, the length of the value after it.
    size = sizeof raw;
    type = 0;
    if (vn::winreg::RegQueryValueExW(key, u"ProxyServer", nullptr, &type, raw, &size) != vn::winreg::ERROR_SUCCESS)
        return -1;
    if ((type != vn::winreg::REG_SZ && type != vn::winreg::REG_EXPAND_SZ) || size % 2 != 0)
        return -1;
    std::u16string wide;
    if (size > 0) {
        // Only a value that ends in a zero unit is accepted. The size is even and above zero here,
        // so it is at least 2 and both indexes are in range.
        if (raw[size - 1] != 0 || raw[size - 2] != 0)
            return -1;
        for (uint32_t i = 0; i + 1 < size; i += 2) {
            const char16_t unit = static_cast<char16_t>(raw[i] | (raw[i + 1] << 8));
            if (unit == 0)
                break;
            wide.push_back(unit);
        }
    }
    const std::string text = narrowText(wide);
    // Reached by a value of no bytes as well as by one holding just the terminator.
    if (text.empty())
        return -4;

    std::string first;
    std::string second;
    // Without '=' the text is one proxy for all schemes, such as "proxy:8080". The scheme is
    // checked only after host and port have been written.
    if (text.find('=') == std::string::npos) {
        if (!split_at(text, first, second, ':'))
            return -1;
        hostAndPort(first, second, host, port);
        return scheme == "http" || scheme == "https" || scheme == "ftp" ? 0 : -2;
    }
    // With "http=a:80;https=b:443" and scheme "https" the entry is "b:443", which gives host "b"
    // and port 443. The scheme must match the key in case too.
    const KeyValueList list = split_key_values(text, ';', '=');
    if (list.empty())
        return -3;
    const std::string& entry = key_value_lookup(list, scheme);
    if (entry.empty())
        return -2;
    if (!split_at(entry, first, second, ':'))
        return -1;
    hostAndPort(first, second, host, port);
    return 0;
}

} // namespace

int read_system_proxy(const std::string& scheme, std::string& host, int& port)
{
    vn::winreg::HKEY key = 0;
    if (vn::winreg::RegOpenKeyExW(vn::winreg::HKEY_CURRENT_USER,
                                  u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                                  vn::winreg::KEY_READ, &key) != vn::winreg::ERROR_SUCCESS)
        return -1;
    const int result = readFromKey(key, scheme, host, port);
    vn::winreg::RegCloseKey(key);
    return result;
}

// For "a=1;;b=2;" the pieces are "a=1", "", "b=2" and a last empty one, which is dropped; the
// empty piece in the middle becomes an entry with an empty key. The loop runs while start <= size
// because start equals the size after a closing separator, where substr still gives an empty text.
KeyValueList split_key_values(const std::string& text, char pairSeparator, char keyValueSeparator)
{
    KeyValueList list;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(pairSeparator, start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (last && piece.empty())
            break;
        std::string key;
        std::string value;
        if (split_at(piece, key, value, keyValueSeparator))
            list.emplace(plinth::string_trim(key), value);
        else
            list.emplace(piece, std::string());
        if (last)
            break;
        start = end + 1;
    }
    return list;
}

// Cuts at the first occurrence only, so later ones stay in second. Both outputs are left alone on
// false. text must not be the same object as first, which is overwritten before second is cut from
// text.
bool split_at(const std::string& text, std::string& first, std::string& second, char at)
{
    const std::size_t position = text.find(at);
    if (position == std::string::npos)
        return false;
    first = text.substr(0, position);
    second = text.substr(position + 1);
    return true;
}

const std::string& key_value_lookup(const KeyValueList& list, const std::string& key)
{
    static const std::string kEmpty;
    // lower_bound: the first of several entries with the key, in input order.
    const auto it = list.lower_bound(key);
    // lower_bound may land on the next greater key, hence the comparison. The reference points
    // into the list or to the static empty text, so the caller must keep the list alive while
    // using it.
    return it == list.end() || it->first != key ? kEmpty : it->second;
}

} // namespace tidestream
