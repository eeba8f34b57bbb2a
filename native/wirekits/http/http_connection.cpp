#include "http/http_callmgr.h"

#include "plinth/module_log.h"

#include <mutex>

namespace http {

bool connection::take_reads()
{
    return m_socket && m_socket->TakeReads();
}

void connection::watch_reads()
{
    if (m_socket)
        m_socket->GiveReads();
}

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
    // A paced read waiting on its timer counts as the outstanding read.
    if (!current || m_pendingRead != 0 || m_readTask)
        return;
    if (current->pace) {
        uint32_t wait = 1;
        const uint32_t grant = current->pace->get_available(wait);
        if (grant == 0) {
            schedule_read_task(current->pace, wait);
            return;
        }
        m_pendingRead = grant;
        if (m_stream->Receive(nullptr, grant, tidestream::kNoTimeout) == tidestream::kNotConnected)
            m_pendingRead = 0;
        return;
    }
    m_pendingRead = 4096;
    if (m_stream->Receive(nullptr, 4096, tidestream::kNoTimeout) == tidestream::kNotConnected)
        m_pendingRead = 0;
}

void connection::schedule_read_task(const plinth::CRefObj<rate>& pace, uint32_t wait)
{
    if (!m_manager || m_closed)
        return;
    plinth::CRefObj<plinth::ITask> task(
        plinth::create_task(&connection::read_task, this, plinth::CRefObj<connection>(this), pace));
    m_readTask = task;
    m_manager->reactor().SetTimer(task.get(), wait, true);
}

void connection::read_task(plinth::CRefObj<connection> /*self*/, plinth::CRefObj<rate> pace)
{
    std::unique_lock<std::recursive_mutex> turn;
    if (m_manager)
        turn = std::unique_lock(m_manager->turn());
    // The timer holds this task while it runs; `self` and `pace` are copies.
    m_readTask = nullptr;
    if (m_closed || !current)
        return;
    if (!(current->pace == pace)) {
        // The paced call has ended; the one now current reads in its own way.
        read_next();
        return;
    }
    uint32_t wait = 1;
    const uint32_t grant = pace->get_available(wait);
    plinth::module_log(8, "read_task::operator|rate next len=%u", grant);
    if (grant != 0) {
        m_pendingRead = grant;
        if (m_stream->Receive(nullptr, grant, tidestream::kNoTimeout) == tidestream::kNotConnected)
            m_pendingRead = 0;
        return;
    }
    plinth::module_log(1, "read_task::operator|rate wait %u, in read_task", wait);
    schedule_read_task(pace, wait);
}

uint8_t connection::Handle(tidestream::IBaseStream* /*stream*/, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    // Events come on the reactor's worker, or on a caller writing its request; a stack being
    // destroyed tells nobody and needs no turn.
    std::unique_lock<std::recursive_mutex> turn;
    if (m_manager && !(event == tidestream::kEventClosed && length == tidestream::kCloseStreamDestroyed))
        turn = std::unique_lock(m_manager->turn());
    if (event == tidestream::kEventClosed) {
        // A stack being destroyed says so while its count is already 0: nothing
        // may take a reference then, and nobody is left to tell.
        if (!m_closed) {
            m_closed = true;
            m_readTask = nullptr;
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
