#pragma once
// Text and virtual-path helpers of the file server; pure functions.

#include <cstdint>
#include <string>
#include <string_view>

namespace share_module {

// Surrogate pairs become one four-byte sequence; a lone half is encoded by itself.
std::string wide_to_utf8(std::u16string_view text);
// The same bytes appended to `out`.
void append_utf8(std::string& out, std::u16string_view text);

// "/" and "\" separate; "." and empty components drop; ".." drops its parent
// and stops at the root.
std::string normalize_virtual_path(std::string_view path);

// Whether a component between separators is "..".
bool has_parent_component(std::string_view path);

// The English date of "%b %d  %Y" for a UTC time.
std::string listing_date(int year, int month, int day);

// One listing line: mode text, size in 13 columns, date, name.
std::string listing_line(bool folder, uint64_t size, const std::string& date, const std::string& name);
// The same line appended to `out`, so a whole listing grows in one text.
void append_listing_line(std::string& out, bool folder, uint64_t size, std::string_view date, std::string_view name);
// The same with the name as the folder walk gives it, encoded straight into `out`.
void append_listing_line(std::string& out, bool folder, uint64_t size, std::string_view date, std::u16string_view name);

} // namespace share_module
