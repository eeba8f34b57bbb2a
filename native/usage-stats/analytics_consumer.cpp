#include "analytics_consumer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sensors_analytics {

namespace {

std::string resolve_staging_file(const std::string& path)
{
    struct stat info {};
    if (!path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::string file = path;
        if (file.back() != '/')
            file += '/';
        return file + AnalyticsConsumer::kStagingFileName;
    }
    return path;
}

// A planted link must not redirect the records, so links are never followed.
int open_staging(const std::string& file, int flags)
{
    if (file.empty())
        return -1;
    int fd;
    do {
        fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool read_all(int fd, std::string& out)
{
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

void write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        done += static_cast<std::size_t>(put);
    }
}

} // namespace

AnalyticsConsumer::AnalyticsConsumer(std::string url, std::string stagingPath, int32_t recordLimit,
                                     std::string trackParameter)
    : m_stagingFile(resolve_staging_file(stagingPath)),
      m_limit(recordLimit > 0 ? static_cast<std::size_t>(recordLimit) : 0),
      m_sender(std::make_unique<AnalyticsSender>(std::move(url), std::move(trackParameter)))
{
}

AnalyticsConsumer::~AnalyticsConsumer()
{
    plinth::CAutoLock sendGuard(m_sendLock);
    plinth::CAutoLock guard(m_queueLock);
    ReadStaging();
    WriteStaging(m_records);
    m_sender.reset();
}

void AnalyticsConsumer::Enqueue(std::string record)
{
    plinth::CAutoLock guard(m_queueLock);
    m_records.push_back(std::move(record));
    while (m_records.size() > m_limit)
        m_records.pop_front();
}

std::size_t AnalyticsConsumer::Count()
{
    plinth::CAutoLock guard(m_queueLock);
    return m_records.size();
}

std::vector<std::string> AnalyticsConsumer::Snapshot()
{
    plinth::CAutoLock guard(m_queueLock);
    return {m_records.begin(), m_records.end()};
}

void AnalyticsConsumer::ReadStaging()
{
    plinth::CAutoLock guard(m_queueLock);
    // With a full queue the file waits: emptying it unread would lose its records.
    if (!m_stagingPending || m_records.size() >= m_limit)
        return;
    const std::size_t room = m_limit - m_records.size();
    std::deque<std::string> lines;
    const int fd = open_staging(m_stagingFile, O_RDONLY);
    if (fd >= 0) {
        std::string text;
        read_all(fd, text);
        ::close(fd);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '{' && line.back() == '}') {
                lines.push_back(std::move(line));
                while (lines.size() > room)
                    lines.pop_front();
            }
            start = end + 1;
        }
    }
    m_records.insert(m_records.begin(), lines.begin(), lines.end());
    const int truncated = open_staging(m_stagingFile, O_WRONLY | O_TRUNC);
    if (truncated >= 0)
        ::close(truncated);
    m_stagingPending = false;
}

void AnalyticsConsumer::WriteStaging(const std::deque<std::string>& records)
{
    const int fd = open_staging(m_stagingFile, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    for (const auto& record : records)
        write_all(fd, record + "\n");
    ::close(fd);
}

bool AnalyticsConsumer::Flush()
{
    ReadStaging();
    for (;;) {
        if (Count() == 0)
            return true;
        if (!SendBatch(kBatchSize))
            return false;
    }
}

bool AnalyticsConsumer::SendBatch(std::size_t limit)
{
    ReadStaging();
    plinth::CAutoLock sendGuard(m_sendLock);
    std::vector<std::string> batch;
    {
        plinth::CAutoLock guard(m_queueLock);
        const std::size_t k = std::min(limit, m_records.size());
        if (k == 0)
            return true;
        batch.assign(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(k));
        m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(k));
    }
    std::string text = "[";
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i)
            text += ',';
        text += batch[i];
    }
    text += ']';
    const bool sent = m_sender->Send(text);
    if (!sent) {
        plinth::CAutoLock guard(m_queueLock);
        if (m_records.size() != m_limit) {
            const std::size_t total = batch.size() + m_records.size();
            const std::size_t drop = total > m_limit ? total - m_limit : 0;
            m_records.insert(m_records.begin(), batch.begin() + static_cast<std::ptrdiff_t>(std::min(drop, batch.size())),
                             batch.end());
        }
    }
    return sent;
}

} // namespace sensors_analytics
