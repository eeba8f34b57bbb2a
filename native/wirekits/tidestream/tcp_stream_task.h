#pragma once

#include "tidestream/sock_stream.h"
#include "tidestream/tcp_task.h"

#include "plinth/ref_obj.h"

#include <atomic>

namespace tidestream {

// One socket wait of a socket stream. The task holds the stream, so a stream
// with a wait in the reactor lives until the reactor has run or dropped it.
class CTCPStreamTask final : public ITCPTask, public plinth::CReference {
public:
    CTCPStreamTask(int socket, uint32_t kind, CSockStream* stream);

    bool Execute() override;
    bool timeout() override;
    uint32_t GetRemainTime() override;
    bool Withdrawn() override { return m_state.load() == kWithdrawn; }
    // Takes the wait back from the reactor; false once the reactor has begun to run it.
    bool Withdraw();

private:
    enum State : int { kWaiting, kRunning, kWithdrawn };

    ~CTCPStreamTask() override;

    plinth::CRefObj<CSockStream> m_stream;
    bool m_timedOut = false;
    std::atomic<int> m_state{kWaiting};
};

} // namespace tidestream
