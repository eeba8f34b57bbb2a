#include "tidestream/proxy_connector.h"

#include "plinth/mem_alloctor.h"

namespace tidestream {

IProxyConnector::IProxyConnector(IBaseStream* inner) : CStreamInterfaceProxy(inner), m_stream(inner)
{
}

bool IProxyConnector::IsConnected()
{
    return m_stream && m_stream->IsConnected();
}

bool IProxyConnector::IsClosed()
{
    return m_stream && m_stream->IsClosed();
}

uint32_t IProxyConnector::GetSide()
{
    return m_stream ? m_stream->GetSide() : 2;
}

std::string IProxyConnector::GetLocalAddress()
{
    return m_stream ? m_stream->GetLocalAddress() : std::string();
}

bool IProxyConnector::IsEstablished()
{
    return m_stream && m_stream->IsEstablished();
}

std::string IProxyConnector::TargetText()
{
    std::lock_guard guard(m_targetLock);
    return m_target;
}

bool IProxyConnector::SetTargetText(const char* target)
{
    if (!target)
        return false;
    std::lock_guard guard(m_targetLock);
    m_target = target;
    return true;
}

void IProxyConnector::Succeed()
{
    IBaseStream::IBaseHandler* user = UserHandler();
    if (!user)
        return;
    m_state = kEstablished;
    // The last act of the handshake: from here on the connector sees nothing.
    m_stream->SetHandler(user);
    user->Handle(m_stream, kEventConnected, nullptr, 0);
}

void IProxyConnector::Refuse(int32_t state, uint32_t closeCode)
{
    m_state = state;
    m_stream->Close(closeCode);
}

bool IProxyConnector::SendBytes(const void* data, std::size_t length)
{
    const plinth::CRefObj<plinth::IBuffer> buffer = plinth::create_buffer(data, static_cast<uint32_t>(length));
    if (!buffer)
        return false;
    return m_stream->Send(buffer.get(), static_cast<uint32_t>(length), kNoTimeout) != kNotConnected;
}

bool IProxyConnector::ReceiveExact(uint32_t count)
{
    return m_stream->Receive(nullptr, count, kNoTimeout) != kNotConnected;
}

void IProxyConnector::ForwardClosed(uint32_t reason)
{
    if (IBaseStream::IBaseHandler* user = UserHandler())
        user->Handle(m_stream, kEventClosed, nullptr, reason);
}

} // namespace tidestream
