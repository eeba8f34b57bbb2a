#include "plinth/logger/filelog.h"

#include "plinth/text.h"
#include "plinth/tick.h"
#include "win/signature.h"
#include "win/win_api.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace plinth {

namespace {

constexpr size_t kMessageBuffer = 10241;
constexpr char kViewerName[] = "PexaLogViewer-1129B972-BDE3-4D3F-8CD2-BC2D32B61C4C";
constexpr char kSourceName[] = "plinth/logger/filelog";

std::atomic<log_time_fn> g_timeSource{&time_of_day};

void now(int64_t& seconds, int32_t& micros)
{
    g_timeSource.load()(&seconds, &micros);
}

std::tm localTime(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

const char* levelWord(uint32_t level)
{
    switch (level) {
    case kLogInfo:
        return "- Info  -";
    case kLogWarning:
        return "+Warning+";
    case kLogError:
        return "* Error *";
    case kLogDebug:
        return "= Debug =";
    default:
        return "?unknown?";
    }
}

// Creation time at DOS resolution (two seconds), falling back to the change time.
int64_t dosStamp(const std::string& path)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &info) != 0)
        return -1;
    const int64_t seconds = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
    return seconds / 2;
}

void appendU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

filelog::filelog() = default;

filelog::~filelog()
{
    CAutoLock guard(fileLock_);
    if (file_) {
        std::fflush(file_);
        std::fclose(file_);
        file_ = nullptr;
    }
}

void filelog::set_time_source(log_time_fn source)
{
    g_timeSource = source ? source : &time_of_day;
}

void filelog::set_path(const char* path)
{
    directory_ = to_wide_text(path ? path : "");
}

std::string filelog::directoryNarrow() const
{
    return VnWinNarrowPath(directory_);
}

std::string filelog::current_file() const
{
    return file_ ? fileName_ : std::string();
}

bool filelog::write_log(uint32_t level, const char* file, const char* function, int32_t line, const char* format, ...)
{
    if ((static_cast<uint32_t>(mask_) & level) == 0 || !enabled_)
        return true;
    int64_t seconds = 0;
    int32_t micros = 0;
    now(seconds, micros);
    const std::tm parts = localTime(seconds);
    char clock[32];
    std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", &parts);
    char timeText[48];
    std::snprintf(timeText, sizeof timeText, "%s.%03d%c", clock, micros / 1000, separator_);

    std::unique_ptr<char[]> message(new (std::nothrow) char[kMessageBuffer]);
    if (!message) {
        std::fputs("not enought memory!\n", stdout);
        return false;
    }
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(message.get(), kMessageBuffer, format, args);
    va_end(args);
    message[kMessageBuffer - 1] = 0;
    const size_t length = wanted < 0 ? 0 : std::min<size_t>(static_cast<size_t>(wanted), kMessageBuffer - 1);

    if (viewerForwarding_)
        forwardToViewer(level, file, function, line, message.get(), length);

    char head[32];
    std::snprintf(head, sizeof head, "[%u]\t", static_cast<unsigned>(syscall(SYS_gettid)));
    std::string text;
    text.reserve(length + 64);
    text += head;
    text += timeText;
    text += levelWord(level);
    text.push_back(separator_);
    text.append(message.get(), length);
    text += "\r\n";

    if (mode_ == 1) {
        write_file_with_hour(text);
        return true;
    }
    {
        CAutoLock guard(buffersLock_);
        std::string& writers = pending_[1 - active_];
        if (writers.size() + text.size() < pendingLimit_)
            writers += text;
    }
    flush_pending();
    return true;
}

void filelog::forwardToViewer(uint32_t level, const char* file, const char* function, int32_t line,
                              const char* message, size_t length)
{
    std::lock_guard guard(viewerMutex_);
    int64_t seconds = 0;
    int32_t micros = 0;
    now(seconds, micros);
    if (!viewerWindow_) {
        // Wide arithmetic: the first lookup is measured from 0, which a 32-bit product overflows.
        const int64_t elapsed = (seconds - lastLookupSeconds_) * 1000 + (micros - lastLookupMicros_) / 1000;
        if (elapsed >= 1000 || elapsed < 0) {
            viewerWindow_ = FindWindowA(kViewerName, kViewerName);
            lastLookupSeconds_ = static_cast<int32_t>(seconds);
            lastLookupMicros_ = micros;
        }
    }
    if (!viewerWindow_)
        return;
    const std::string fileName = file ? file : "";
    const std::string functionName = function ? function : "";
    const auto f = static_cast<uint32_t>(fileName.size() + 1);
    const auto u = static_cast<uint32_t>(functionName.size() + 1);
    const auto m = static_cast<uint32_t>(length + 1);
    std::string record;
    appendU32(record, 0xF96335E0u);
    appendU32(record, 34);
    appendU32(record, 1);
    appendU32(record, level);
    appendU32(record, static_cast<uint32_t>(line));
    appendU32(record, f);
    appendU32(record, u);
    appendU32(record, m);
    record.append(fileName.c_str(), f);
    record.append(functionName.c_str(), u);
    record.append(message, length);
    record.push_back('\0');
    record.append(2, '\0');
    COPYDATASTRUCT data{0, static_cast<DWORD>(34 + f + u + m), record.data()};
    if (SendMessageA(viewerWindow_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 1)
        viewerWindow_ = nullptr;
}

bool filelog::flush_pending()
{
    for (;;) {
        if (failures_ >= 2)
            return true;
        fileLock_.Lock();
        CScopedUnlock unlockFile(fileLock_);
        int32_t b = 0;
        {
            CAutoLock guard(buffersLock_);
            if (pending_[active_].empty())
                active_ = 1 - active_;
            b = active_;
        }
        std::string& block = pending_[b];
        if (block.empty())
            return true;
        if (file_) {
            if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) {
                ++failures_;
                const std::string name = name_;
                const int32_t mode = mode_;
                close_log();
                open_log(name.c_str(), mode);
                continue;
            }
            failures_ = 0;
            std::fflush(file_);
            bytesWritten_ += static_cast<uint32_t>(block.size());
        }
        block.clear();
        if (bytesWritten_ >= maxSize_) {
            const std::string name = name_;
            close_log();
            open_log(name.c_str(), 0);
        }
        CAutoLock guard(buffersLock_);
        active_ = 1 - b;
    }
}

std::string filelog::newFileName(int64_t seconds) const
{
    const std::tm t = localTime(seconds);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, ".%d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return directoryNarrow() + "/" + name_ + stamp;
}

void filelog::applyRetention()
{
    const std::string pattern = directoryNarrow() + "/" + name_ + ".*";
    glob_t found{};
    if (::glob(pattern.c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &found) != 0) {
        globfree(&found);
        return;
    }
    std::vector<std::pair<int64_t, std::string>> entries;
    for (size_t i = 0; i < found.gl_pathc; ++i) {
        const int64_t stamp = dosStamp(found.gl_pathv[i]);
        if (stamp >= 0)
            entries.emplace_back(stamp, found.gl_pathv[i]);
    }
    globfree(&found);
    if (entries.size() < 100)
        return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < entries.size() - 99; ++i)
        ::unlink(entries[i].second.c_str());
}

bool filelog::open_log(const char* name, int32_t mode)
{
    CAutoLock guard(fileLock_);
    if (file_)
        return false;
    debugMarker_ = ::access("/Tarvel.debug", F_OK) == 0 || ::access("/Tarvel_debug", F_OK) == 0;
    bytesWritten_ = 0;
    std::error_code ignored;
    const std::string dir = directoryNarrow();
    if (!dir.empty())
        std::filesystem::create_directories(std::filesystem::absolute(dir, ignored), ignored);
    mode_ = mode;
    name_ = name ? name : "";
    if (mode == 1)
        return true;
    int64_t seconds = 0;
    int32_t micros = 0;
    now(seconds, micros);
    const std::string base = newFileName(seconds);
    applyRetention();
    // A second roll-over within one second must not truncate the file just written.
    for (int suffix = 0; suffix < 1000 && !file_; ++suffix) {
        const std::string candidate = base + (suffix ? "-" + std::to_string(suffix) : std::string()) + ".log";
        file_ = std::fopen(candidate.c_str(), "w+bx");
        if (file_)
            fileName_ = candidate;
        else if (errno != EEXIST)
            break;
    }
    return file_ != nullptr;
}

bool filelog::close_log()
{
    CAutoLock guard(fileLock_);
    if (file_) {
        std::fflush(file_);
        std::fclose(file_);
        file_ = nullptr;
    }
    return true;
}

void filelog::switch_hour_file()
{
    int64_t seconds = 0;
    int32_t micros = 0;
    now(seconds, micros);
    const std::tm t = localTime(seconds);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H", &t);
    const std::string wanted = directoryNarrow() + "/" + name_ + "." + stamp + ".log";
    CAutoLock guard(fileLock_);
    if (wanted == hourFileName_)
        return;
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    hourFileName_ = wanted;
    file_ = std::fopen(wanted.c_str(), "ab+");
    if (file_)
        fileName_ = wanted;
}

void filelog::write_file_with_hour(const std::string& line)
{
    switch_hour_file();
    CAutoLock guard(fileLock_);
    if (!file_ || line.empty())
        return;
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size())
        std::fflush(file_);
    else
        std::printf("[filelog] write failed(%d), %s:%s\n", errno, kSourceName, "filelog::write_file_with_hour");
}

} // namespace plinth
