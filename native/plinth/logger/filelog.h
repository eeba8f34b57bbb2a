#pragma once
// Timestamped text lines in log files of a directory: size roll-over with
// at most 99 older files of a name, or one file per hour, and an optional
// mirror of every message to a local log-viewer window.

#include "plinth/mutex_lock.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace plinth {

enum : uint32_t { kLogInfo = 1, kLogWarning = 2, kLogError = 4, kLogDebug = 8 };

// Seconds since 1970 and the microseconds within; the logger's wall clock.
using log_time_fn = int (*)(int64_t* seconds, int32_t* microseconds);

class filelog {
public:
    filelog();
    virtual ~filelog();
    filelog(const filelog&) = delete;
    filelog& operator=(const filelog&) = delete;

    // False only when the message buffer cannot be obtained.
    bool write_log(uint32_t level, const char* file, const char* function, int32_t line, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    bool open_log(const char* name, int32_t mode);
    bool close_log();
    bool flush_pending();
    void write_file_with_hour(const std::string& line);
    void switch_hour_file();

    void set_mask(int32_t mask) { mask_ = mask; }
    void set_path(const char* path);
    void set_max_size(uint32_t bytes) { maxSize_ = bytes; }
    void set_max_count(uint16_t count) { maxCount_ = count; }
    void set_viewer_forwarding(bool on) { viewerForwarding_ = on; }

    int32_t mask() const { return mask_; }
    uint32_t max_size() const { return maxSize_; }
    uint32_t max_count() const { return maxCount_; }
    const std::u16string& directory() const { return directory_; }
    // The file now open, empty when none.
    std::string current_file() const;

    // Null restores the system clock.
    static void set_time_source(log_time_fn source);

private:
    std::string directoryNarrow() const;
    std::string newFileName(int64_t seconds) const;
    void applyRetention();
    void forwardToViewer(uint32_t level, const char* file, const char* function, int32_t line,
                         const char* message, size_t length);

    int32_t failures_ = 0;
    bool enabled_ = true;
    uint32_t bytesWritten_ = 0;
    uint32_t maxSize_ = 16u << 20;
    uint32_t pendingLimit_ = 1u << 20;
    std::u16string directory_ = u".";
    std::string name_;
    uint32_t maxCount_ = 0;
    int32_t mask_ = -1;
    int32_t active_ = 0;
    std::string pending_[2];
    CMutexLock buffersLock_;
    CMutexLock fileLock_;
    FILE* file_ = nullptr;
    std::string fileName_;
    bool debugMarker_ = false;
    char separator_ = '\t';
    int32_t mode_ = 0;
    std::string hourFileName_;
    bool viewerForwarding_ = false;
    std::mutex viewerMutex_;
    int32_t lastLookupSeconds_ = 0;
    int32_t lastLookupMicros_ = 0;
    void* viewerWindow_ = nullptr;
};

} // namespace plinth
