#pragma once
// The bounded record queue, its staging file and batch sending.

#include "analytics_sender.h"

#include "plinth/crt_section.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sensors_analytics {

class AnalyticsConsumer {
public:
    // A staging path that names a folder means the file kStagingFileName in it.
    AnalyticsConsumer(std::string url, std::string stagingPath, int32_t recordLimit, std::string trackParameter);
    // Writes the queue to the staging file.
    ~AnalyticsConsumer();
    AnalyticsConsumer(const AnalyticsConsumer&) = delete;
    AnalyticsConsumer& operator=(const AnalyticsConsumer&) = delete;

    void Enqueue(std::string record);
    // Sends batches until the queue is empty (true) or a batch fails (false).
    bool Flush();
    bool SendBatch(std::size_t limit);

    std::size_t Count();
    std::vector<std::string> Snapshot();
    const std::string& stagingFile() const { return m_stagingFile; }

    static constexpr std::size_t kBatchSize = 30;
    static constexpr const char* kStagingFileName = "usage-stats.staging";

private:
    void ReadStaging();
    void WriteStaging(const std::deque<std::string>& records);

    plinth::CCrtSection m_queueLock;
    plinth::CCrtSection m_sendLock;
    std::deque<std::string> m_records;
    std::string m_stagingFile;
    std::size_t m_limit;
    bool m_stagingPending = true;
    std::unique_ptr<AnalyticsSender> m_sender;
};

} // namespace sensors_analytics
