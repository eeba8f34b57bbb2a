/*
 * Keeps the tables of shares and clients, turns virtual paths into real ones and builds the
 * listings. A command is passed to its client's handler, which calls back here to map paths and to
 * send replies and listings through the sink. The tables are read and changed under tables_lock,
 * and what is needed is copied out so that the lock is not held during file access or while the
 * sink is called.
 */
#include "vftpd_filesystem.h"

#include "vftpd_path.h"

#include "plinth/lock_item.h"
#include "plinth/mem_alloctor.h"
#include "plinth/text.h"
#include "plinth/win_file_find.h"

#include <sys/stat.h>

#include <ctime>

namespace share_module {

vftpd_filesystem::vftpd_filesystem() { reactor_.name = "vftpd"; }

vftpd_filesystem::~vftpd_filesystem()
{
    // No step may run while the tables go away.
    reactor_.Stop();
    {
        plinth::CAutoLock lock(transfers_lock);
        transfers.clear();
    }
    plinth::CAutoLock lock(tables_lock);
    clients.clear();
    shares.clear();
}

bool vftpd_filesystem::add_share(const std::string& name, const std::string& path, bool replace)
{
    plinth::CAutoLock lock(tables_lock);
    // Keys carry a leading slash, so "docs" is stored as "/docs" and can be compared directly with
    // the first part of a virtual path. emplace leaves an existing entry untouched.
    auto [it, added] = shares.emplace("/" + name, path);
    if (added)
        return true;
    if (!replace)
        return false;
    it->second = path;
    return true;
}

bool vftpd_filesystem::remove_share(const std::string& name)
{
    plinth::CAutoLock lock(tables_lock);
    return shares.erase("/" + name) != 0;
}

void vftpd_filesystem::client_connected(uint32_t clientId)
{
    plinth::CRefObj<handler> fresh(new handler(clientId, this));
    // Declared before the lock, so it is destroyed after the lock is released and the old handler
    // is let go outside it. A command still running on that handler holds its own reference.
    plinth::CRefObj<handler> old;
    plinth::CAutoLock lock(tables_lock);
    auto& slot = clients[clientId];
    old = std::move(slot);
    slot = std::move(fresh);
}

void vftpd_filesystem::client_disconnected(uint32_t clientId)
{
    plinth::CRefObj<handler> old;
    plinth::CAutoLock lock(tables_lock);
    auto it = clients.find(clientId);
    if (it == clients.end())
        return;
    old = std::move(it->second);
    clients.erase(it);
}

// Returns a counted reference taken under the lock, so the handler stays alive for the caller even
// if the client disconnects meanwhile. It is empty for an unknown id.
plinth::CRefObj<vftpd_filesystem::handler> vftpd_filesystem::find_client(uint32_t clientId)
{
    plinth::CAutoLock lock(tables_lock);
    auto it = clients.find(clientId);
    return it == clients.end() ? plinth::CRefObj<handler>() : it->second;
}

void vftpd_filesystem::client_command(uint32_t clientId, const char* text, uint32_t length)
{
    plinth::CRefObj<handler> client = find_client(clientId);
    if (client)
        client->on_command(text, length);
}

// The server does not own the sink. Senders read the pointer once into a local, so a change
// between the null check and the call cannot hurt, but a send already under way may still reach
// the old sink after this returns.
void vftpd_filesystem::set_listener(ilistener* sink) { listener = sink; }

void vftpd_filesystem::send_reply(uint32_t clientId, plinth::CRefObj<plinth::IBuffer> text)
{
    if (ilistener* sink = listener)
        sink->on_send(clientId, Reply, std::move(text), 0, true);
}

void vftpd_filesystem::send_listing(uint32_t clientId, const std::string& realPath)
{
    // The id is used up even when no sink is installed.
    const uint32_t transferId = ++next_transfer_id;
    // map_path gives "/" for the virtual root, which stands for the list of shares and not for the
    // disk's root. An empty path, as for a removed share, gives a packet without data.
    plinth::CRefObj<plinth::IBuffer> text =
        (realPath == "/" || realPath == "\\") ? list_shares() : list_folder(realPath);
    if (ilistener* sink = listener)
        sink->on_send(clientId, ListData, std::move(text), transferId, true);
}

std::string vftpd_filesystem::to_local(const std::string& text) const
{
    // The local code page is UTF-8, so both directions keep the bytes.
    return text;
}

std::string vftpd_filesystem::to_display(const std::string& text) const { return text; }

std::string vftpd_filesystem::map_path(const std::string& virtualPath)
{
    if (virtualPath.empty() || virtualPath == "/")
        return "/";
    // The search starts at 1 to skip the leading slash. "/docs/sub/a" splits at 5 into "/docs" and
    // "/sub/a"; "/docs" has no second slash, so the rest is empty.
    const size_t slash = virtualPath.find('/', 1);
    const std::string sharePart = virtualPath.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : virtualPath.substr(slash);
    const std::string key = wide_to_utf8(plinth::to_wide_text(sharePart));
    std::string root;
    {
        plinth::CAutoLock lock(tables_lock);
        auto it = shares.find(key);
        if (it == shares.end())
            return {};
        root = it->second;
    }
    // Parent steps are refused here, not resolved, because the rest is appended to the real folder
    // as it is and a ".." would climb out of the share. Paths from a handler are already
    // normalized; other callers' paths may not be.
    if (has_parent_component(rest))
        return {};
    return wide_to_utf8(plinth::to_wide_text(root)) + rest;
}

bool vftpd_filesystem::is_directory(const std::string& virtualPath)
{
    const std::string real = map_path(virtualPath);
    if (real.empty())
        return false;
    // The virtual root has no folder behind it, so it is accepted without asking the disk.
    return real == "/" || plinth::win::PathIsDirectoryA(real.c_str());
}

bool vftpd_filesystem::file_size(const std::string& realPath, uint64_t* size)
{
    *size = 0;
    if (realPath.empty())
        return false;
    std::FILE* file = std::fopen(realPath.c_str(), "rb");
    if (!file)
        return false;
    // On Linux a folder can be opened for reading too, so the successful open does not prove this
    // is a file.
    struct stat st {};
    const bool regular = fstat(fileno(file), &st) == 0 && !S_ISDIR(st.st_mode);
    bool ok = false;
    if (regular && fseeko(file, 0, SEEK_END) == 0) {
        // ftello returns -1 on failure, which must not be cast to a huge unsigned size.
        const off_t end = ftello(file);
        ok = end >= 0;
        if (ok)
            *size = static_cast<uint64_t>(end);
    }
    std::fclose(file);
    return ok;
}

namespace {

std::string today_text()
{
    const time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    return listing_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

plinth::CRefObj<plinth::IBuffer> text_buffer(const std::string& text)
{
    // No text becomes a null buffer, so a sink has to accept packets without data.
    if (text.empty())
        return nullptr;
    return plinth::create_buffer(text.data(), static_cast<uint32_t>(text.size()));
}

} // namespace

plinth::CRefObj<plinth::IBuffer> vftpd_filesystem::list_shares()
{
    std::string text;
    plinth::CAutoLock lock(tables_lock);
    // A share is shown as a folder with a fixed size and today's date; its real path is not looked
    // at, so a share whose folder is gone still appears. substr(1) takes off the key's slash.
    for (const auto& [key, path] : shares)
        text += listing_line(true, 4096, today_text(), key.substr(1));
    return text_buffer(text);
}

plinth::CRefObj<plinth::IBuffer> vftpd_filesystem::list_folder(const std::string& realPath)
{
    if (realPath.empty())
        return nullptr;
    std::string pattern = realPath + "/*.*";
    for (char& c : pattern)
        if (c == '\\')
            c = '/';
    namespace win = plinth::win;
    win::WIN32_FIND_DATAW data;
    win::HANDLE find = win::FindFirstFileW(plinth::to_wide_text(pattern), &data);
    if (find == win::INVALID_HANDLE_VALUE)
        return nullptr;
    std::string text;
    text.reserve(64 * 1024);
    // Entries of one folder mostly share their day: the date text is made once per day met.
    uint64_t lastDay = ~uint64_t(0);
    std::string date;
    do {
        // In a do-while loop, continue goes on to the condition, so the next entry is still
        // fetched.
        if (data.cFileName == u"." || data.cFileName == u"..")
            continue;
        const uint64_t ticks = uint64_t(data.ftCreationTime.dwHighDateTime) << 32 | data.ftCreationTime.dwLowDateTime;
        // Ticks are 100 ns long, so a day has 864000000000 of them. File times count from a
        // midnight in UTC, so the quotient changes exactly when the calendar date does. It stays
        // far below the start value of lastDay, so the first entry makes its date.
        const uint64_t day = ticks / (86400ULL * 10000000ULL);
        // Times with the top bit set go through the conversion even on a known day, so that it can
        // reject them. The day numbered 10675199 contains 2^63 and so has valid and invalid times.
        if (day != lastDay || (ticks >> 63) != 0) {
            win::SYSTEMTIME born;
            // An entry whose time cannot be converted is left out of the listing; date and lastDay
            // still describe the last good day.
            if (!win::FileTimeToSystemTime(&data.ftCreationTime, &born))
                continue;
            date = listing_date(born.wYear, born.wMonth, born.wDay);
            lastDay = day;
        }
        const bool folder = (data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The cast comes before the shift, which would not fit in 32 bits. High 1 and low
        // 1073741824 give 5368709120 bytes, or 5 GiB.
        const uint64_t size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        append_listing_line(text, folder, size, date, std::u16string_view(data.cFileName));
    } while (win::FindNextFileW(find, &data));
    win::FindClose(find);
    return text_buffer(text);
}

} // namespace share_module
