#pragma once

#include "tidestream/sock_stream.h"
#include "tidestream/tcp_task.h"

#include "plinth/ref_obj.h"

namespace tidestream {

// One socket wait of a socket stream. The task holds the stream, so a stream
// with a wait in the reactor lives until the reactor has run or dropped it.
class CTCPStreamTask final : public ITCPTask, public plinth::CReference {
public:
    CTCPStreamTask(int socket, uint32_t kind, CSockStream* stream);

    bool Execute() override;
    bool timeout() override;
    uint32_t GetRemainTime() override;

private:
    ~CTCPStreamTask() override = default;

    plinth::CRefObj<CSockStream> m_stream;
    bool m_timedOut = false;
};

} // namespace tidestream
