#include "http/http_callmgr.h"

#include "plinth/module_log.h"

namespace http {

void connection::add_item(http_call_item* item)
{
    if (!current) {
        current = item;
        if (m_stream->IsConnected())
            send();
        return;
    }
    queue.emplace_back(item);
}

bool connection::send()
{
    // A cancelled item is passed over, so it never holds up the items behind it.
    while (current && current->call->canceled) {
        plinth::module_log(1, "[http::call3][%u]connection %s, send_request canceled", current->call->call_id,
                           m_key.c_str());
        next_item();
        if (!current)
            return false;
    }
    if (!current)
        return false;
    if (current->send_state == 0) {
        plinth::CRefObj<plinth::IBuffer> buffer = send_request(current.get());
        if (buffer)
            m_stream->Send(buffer.get(), buffer->GetLength(), tidestream::kNoTimeout);
        else
            plinth::module_log(8, "[http::call3] send_request is nullptr");
    }
    return true;
}

void connection::next_item()
{
    if (queue.empty()) {
        current = nullptr;
        return;
    }
    current = std::move(queue.front());
    queue.pop_front();
    plinth::module_log(8, "[http::call3][%u] connection %s change next item", current->call->call_id, m_key.c_str());
}

void connection::read_next()
{
    if (!current || m_pendingRead != 0)
        return;
    m_pendingRead = 4096;
    if (m_stream->Receive(nullptr, 4096, tidestream::kNoTimeout) == tidestream::kNotConnected)
        m_pendingRead = 0;
}

uint8_t connection::Handle(tidestream::IBaseStream* /*stream*/, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    if (event == tidestream::kEventClosed) {
        // A stack being destroyed says so while its count is already 0: nothing
        // may take a reference then, and nobody is left to tell.
        if (!m_closed) {
            m_closed = true;
            if (m_manager && length != tidestream::kCloseStreamDestroyed)
                m_manager->on_disconnected(this, length);
        }
        return 1;
    }
    // Events may outlive the manager's hold on this connection; keep it for the call.
    const plinth::CRefObj<connection> self(this);
    switch (event) {
    case tidestream::kEventConnected:
        if (!m_closed && m_manager) {
            m_manager->on_connected(this);
            send();
        }
        break;
    case tidestream::kEventRecvProgress: {
        m_pendingRead = length > m_pendingRead ? 0 : m_pendingRead - length;
        if (m_closed || !current || current->send_state != 2 || !buffer || buffer->GetLength() < length)
            break;
        const char* data = reinterpret_cast<const char*>(buffer->GetBuffer()) + buffer->GetLength() - length;
        plinth::CRefObj<http_call_item> item = current;
        item->on_data(data, length);
        if (item->send_state == 3 && m_manager) {
            m_manager->on_item_done(this, item.get());
            next_item();
            send();
        }
        break;
    }
    case tidestream::kEventRecvComplete:
        if (buffer)
            buffer->SetLength(0);
        m_pendingRead = 0;
        read_next();
        break;
    case tidestream::kEventSendComplete:
        if (m_closed || !current)
            break;
        if (current->send_state == 1) {
            plinth::CRefObj<plinth::IBuffer> next = send_request(current.get());
            if (next)
                m_stream->Send(next.get(), next->GetLength(), tidestream::kNoTimeout);
            else
                plinth::module_log(8, "[http::call3] send_request is nullptr");
        } else if (current->send_state == 2) {
            read_next();
        }
        break;
    default:
        break;
    }
    return 1;
}

} // namespace http
