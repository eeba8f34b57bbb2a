/*
 * Lists folders and converts file times behind Windows-style calls, on top of POSIX directory
 * streams and statx. A search opens the folder part of the pattern, keeps the stream in heap state
 * passed out as the handle, and fills one entry per call until the stream runs dry. The caller
 * must give a valid handle back to FindClose, which ends both stream and state. Times are carried
 * as 100-nanosecond ticks, written by the listing and split into calendar fields by
 * FileTimeToSystemTime.
 */
#include "plinth/win_file_find.h"

#include "plinth/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <memory>

namespace plinth::win {

namespace {

constexpr int64_t kEpochDelta = 11644473600LL; // seconds from 1601 to 1970

std::string wide_path_to_utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A high and a low half form one code point, and ++i consumes the low half so that it is
        // not encoded again. D83D DE00 becomes 0x1F600, written below as F0 9F 98 80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Destroying this does not close the stream, so closedir must run before a state with an open
// stream is freed.
struct FindState {
    DIR* dir = nullptr;
    std::string folder;
};

// The name goes into the entry's own text, whose room is reused from one entry to the next: a
// folder of ASCII names is listed without an allocation per entry.
void set_found_name(std::u16string& name, const char* bytes)
{
    const std::size_t length = std::strlen(bytes);
    bool ascii = true;
    for (std::size_t i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    // One byte of 0x80 or above sends the whole name through the decoder; otherwise each byte is
    // its own UTF-16 unit.
    if (!ascii) {
        name = utf8_to_wide(bytes, length);
        return;
    }
    name.resize(length);
    char16_t* out = name.data();
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<char16_t>(bytes[i]);
}

bool fill_entry(FindState* state, WIN32_FIND_DATAW* data)
{
    // Entries go out as readdir gives them, "." and ".." included. At the end of the stream `data`
    // keeps its previous contents.
    while (dirent* entry = readdir(state->dir)) {
        struct statx sx {};
        // Looked up from the open folder: no path to build, and no walk down it again per entry.
        if (statx(dirfd(state->dir), entry->d_name, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
            continue; // vanished between listing and looking
        // Flags of 0 make statx follow symbolic links, so a link to a folder counts as a
        // directory.
        data->dwFileAttributes = S_ISDIR(sx.stx_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        const statx_timestamp& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
        data->ftCreationTime = unix_to_file_time(born.tv_sec, born.tv_nsec);
        data->ftLastWriteTime = unix_to_file_time(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
        // A size of 5 GiB, 0x140000000, is split into high 1 and low 0x40000000.
        data->nFileSizeHigh = uint32_t(sx.stx_size >> 32);
        data->nFileSizeLow = uint32_t(sx.stx_size);
        set_found_name(data->cFileName, entry->d_name);
        return true;
    }
    return false;
}

} // namespace

FILETIME unix_to_file_time(int64_t seconds, uint32_t nanoseconds)
{
    // Unix second 0 gives 116444736000000000 ticks. Nanoseconds short of a full tick are cut off:
    // 199 adds 1.
    const uint64_t ticks = uint64_t(seconds + kEpochDelta) * 10000000ULL + nanoseconds / 100;
    return FILETIME{uint32_t(ticks), uint32_t(ticks >> 32)};
}

HANDLE FindFirstFileW(const std::u16string& pattern, WIN32_FIND_DATAW* data)
{
    if (!data)
        return INVALID_HANDLE_VALUE;
    const std::string full = wide_path_to_utf8(pattern);
    const size_t slash = full.find_last_of('/');
    std::string folder;
    if (slash == std::string::npos)
        folder.assign(1, '.');
    else if (slash == 0)
        folder.assign(1, '/');
    else
        folder.assign(full, 0, slash);
    auto state = std::make_unique<FindState>();
    state->dir = opendir(folder.c_str());
    if (!state->dir)
        return INVALID_HANDLE_VALUE;
    state->folder = folder == "/" ? std::string() : folder;
    if (!fill_entry(state.get(), data)) {
        closedir(state->dir);
        return INVALID_HANDLE_VALUE;
    }
    return state.release();
}

bool FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data)
{
    // False at the end of the listing does not close the handle; FindClose is still due.
    if (!find || find == INVALID_HANDLE_VALUE || !data)
        return false;
    return fill_entry(static_cast<FindState*>(find), data);
}

bool FindClose(HANDLE find)
{
    if (!find || find == INVALID_HANDLE_VALUE)
        return false;
    std::unique_ptr<FindState> state(static_cast<FindState*>(find));
    closedir(state->dir);
    return true;
}

bool PathIsDirectoryA(const char* path)
{
    struct stat st {};
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out)
{
    if (!time || !out)
        return false;
    const uint64_t ticks = uint64_t(time->dwHighDateTime) << 32 | time->dwLowDateTime;
    // Windows refuses values with the top bit set.
    if (ticks >> 63)
        return false;
    // Dividing the unsigned ticks before moving the epoch rounds down for times before 1970 too:
    // half a second earlier gives second -1 and 500 milliseconds.
    const time_t seconds = time_t(ticks / 10000000ULL) - kEpochDelta;
    std::tm tm {};
    if (!gmtime_r(&seconds, &tm))
        return false;
    out->wYear = uint16_t(tm.tm_year + 1900);
    out->wMonth = uint16_t(tm.tm_mon + 1);
    out->wDayOfWeek = uint16_t(tm.tm_wday);
    out->wDay = uint16_t(tm.tm_mday);
    out->wHour = uint16_t(tm.tm_hour);
    out->wMinute = uint16_t(tm.tm_min);
    out->wSecond = uint16_t(tm.tm_sec);
    out->wMilliseconds = uint16_t(ticks / 10000 % 1000);
    return true;
}

} // namespace plinth::win
