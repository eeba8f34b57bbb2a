#include "tidestream/keep_alive_handler.h"

#include "plinth/tick.h"

#include <algorithm>

namespace tidestream {

CKeepAliveHandler::CKeepAliveHandler(IBaseStream* stream) : CStreamInterfaceProxy(stream), m_stream(stream)
{
}

plinth::IThreadSafty* CKeepAliveHandler::GetThreadSafty()
{
    return m_stream ? m_stream->GetThreadSafty() : nullptr;
}

void CKeepAliveHandler::SetName(const std::string& name)
{
    std::lock_guard guard(m_nameLock);
    m_name = name;
}

std::string CKeepAliveHandler::Name()
{
    std::lock_guard guard(m_nameLock);
    return m_name;
}

uint64_t CKeepAliveHandler::CheckPeriod() const
{
    // A period of 0 would make the check spin on the reactor's worker.
    return std::clamp<uint64_t>(m_sendInterval.load(), 1, kLongestCheckPeriod);
}

plinth::CRefObj<plinth::IBuffer> CKeepAliveHandler::packet()
{
    PacketFactory factory = nullptr;
    void* data = nullptr;
    {
        std::lock_guard guard(m_packetLock);
        if (m_packet)
            return m_packet;
        factory = m_factory;
        data = m_factoryData;
    }
    plinth::CRefObj<plinth::IBuffer> made;
    if (factory)
        factory(made, data);
    return made;
}

uint8_t CKeepAliveHandler::Handle(IBaseStream* /*stream*/, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    const uint64_t now = plinth::tick_count();
    switch (event) {
    case kEventConnected:
        m_lastRecv = now;
        m_lastSend = now;
        if (m_timer)
            m_timer->SetTimer(static_cast<plinth::ITask*>(this), CheckPeriod(), false);
        break;
    case kEventClosed:
        if (m_timer)
            m_timer->KillTimer(static_cast<plinth::ITask*>(this));
        break;
    case kEventRecvProgress:
        m_lastRecv = now;
        break;
    default:
        break;
    }
    IBaseStream::IBaseHandler* user = m_userHandler.load();
    if (!user)
        return 0;
    return user->Handle(static_cast<IBaseStream*>(this), event, buffer, length);
}

} // namespace tidestream
