#pragma once
// The current user's proxy settings, as the system's Internet options store
// them, and the key-value splitter that parses them.

#include <map>
#include <string>

namespace tidestream {

// Ordered by key, byte-wise; entries of one key stay in input order.
using KeyValueList = std::multimap<std::string, std::string>;

// 0: proxy found and written. -1: settings unreadable, proxy disabled, or the
// chosen entry has no ':'. -2: single-proxy form and a scheme other than
// http/https/ftp (host and port are written all the same), or no non-empty
// entry for the scheme. -3: per-scheme form without any entry. -4: empty setting.
int read_system_proxy(const std::string& scheme, std::string& host, int& port);

// Pieces between pair separators; a trailing empty piece adds nothing. Keys
// are trimmed of blanks, values kept as they are; a piece without the
// key/value separator becomes an (untrimmed) key with an empty value.
KeyValueList split_key_values(const std::string& text, char pairSeparator, char keyValueSeparator);
// False when the character does not occur.
bool split_at(const std::string& text, std::string& first, std::string& second, char at);
// The value of the first entry with exactly this key, or an empty text.
const std::string& key_value_lookup(const KeyValueList& list, const std::string& key);

} // namespace tidestream
