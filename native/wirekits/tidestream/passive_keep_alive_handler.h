#pragma once

#include "tidestream/keep_alive_handler.h"

namespace tidestream {

// The keep-alive handler in use: it sends its packet only in answer to
// received data, at most once per send interval, and closes an idle stream.
class CPassiveKeepAliveHandler : public CKeepAliveHandler {
public:
    explicit CPassiveKeepAliveHandler(IBaseStream* stream) : CKeepAliveHandler(stream) {}

    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;
    // Send interval = time-out / 4.
    bool Configure(ITimer* timer, uint64_t timeout, plinth::IBuffer* packet) override;
    // Send interval = time-out / divisor, or time-out / 4 for a divisor that is not positive.
    bool ConfigureWithFactory(ITimer* timer, uint64_t timeout, int32_t divisor, PacketFactory factory,
                              void* factoryData) override;
    // The idle check, run by the timer.
    void Run() override;

protected:
    ~CPassiveKeepAliveHandler() override = default;
};

// Puts a passive keep-alive layer on the stream and configures it; the
// result is the layer's stream face (empty for no stream).
plinth::CRefObj<CPassiveKeepAliveHandler> CreatePassiveKeepAlive(IBaseStream* stream, ITimer* timer,
                                                                 uint64_t timeout, plinth::IBuffer* packet);

} // namespace tidestream
