#include "tidestream/passive_keep_alive_handler.h"

#include "plinth/module_log.h"
#include "plinth/stream_decorator.h"
#include "plinth/tick.h"

namespace tidestream {

bool CPassiveKeepAliveHandler::Configure(ITimer* timer, uint64_t timeout, plinth::IBuffer* packetBuffer)
{
    m_timer = timer;
    m_timeout = timeout;
    m_sendInterval = timeout / 4;
    plinth::CRefObj<plinth::IBuffer> previous;
    {
        std::lock_guard guard(m_packetLock);
        previous = std::move(m_packet);
        m_packet = packetBuffer;
    }
    return true;
}

bool CPassiveKeepAliveHandler::ConfigureWithFactory(ITimer* timer, uint64_t timeout, int32_t divisor,
                                                    PacketFactory factory, void* factoryData)
{
    m_timer = timer;
    m_timeout = timeout;
    m_sendInterval = divisor > 0 ? timeout / static_cast<uint64_t>(divisor) : timeout / 4;
    std::lock_guard guard(m_packetLock);
    m_factory = factory;
    m_factoryData = factoryData;
    return true;
}

uint8_t CPassiveKeepAliveHandler::Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    if (event == kEventRecvProgress && m_stream) {
        const plinth::CRefObj<plinth::IBuffer> keepAlive = packet();
        const uint64_t now = plinth::tick_count();
        if (keepAlive && now >= m_lastSend.load() + m_sendInterval.load()) {
            m_lastSend = now;
            m_stream->Send(keepAlive.get(), keepAlive->GetLength(), kNoTimeout);
        }
    }
    return CKeepAliveHandler::Handle(stream, event, buffer, length);
}

void CPassiveKeepAliveHandler::Run()
{
    const uint64_t now = plinth::tick_count();
    const uint64_t last = m_lastRecv.load();
    const uint64_t timeout = m_timeout.load();
    if (now < last + timeout)
        return;
    const std::string peer = m_stream ? m_stream->GetPeerAddress() : std::string();
    plinth::module_log(2, "[passive:keepalive:%s] %s disconnect by keepalive timeout(%llu>=%llu+%llu)", Name().c_str(),
                       peer.c_str(), static_cast<unsigned long long>(now), static_cast<unsigned long long>(last),
                       static_cast<unsigned long long>(timeout));
    if (m_timer)
        m_timer->KillTimer(static_cast<plinth::ITask*>(this));
    if (m_stream)
        m_stream->Close(kCloseKeepAliveIdle);
}

plinth::CRefObj<CPassiveKeepAliveHandler> CreatePassiveKeepAlive(IBaseStream* stream, ITimer* timer,
                                                                 uint64_t timeout, plinth::IBuffer* packetBuffer)
{
    const plinth::StreamDecorator_T<CPassiveKeepAliveHandler> decorator(stream);
    auto* handler = decorator.handler();
    if (!handler)
        return nullptr;
    handler->Configure(timer, timeout, packetBuffer);
    return plinth::CRefObj<CPassiveKeepAliveHandler>(handler->object());
}

} // namespace tidestream
