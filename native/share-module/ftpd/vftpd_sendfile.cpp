// The transfer side of the file server: paced chunks under a 4 MiB window.
#include "vftpd_filesystem.h"

#include "plinth/lock_item.h"
#include "plinth/mem_alloctor.h"
#include "plinth/task.h"

namespace share_module {

void vftpd_filesystem::send_file(uint32_t clientId, const std::string& realPath)
{
    const uint32_t transferId = ++next_transfer_id;
    plinth::CRefObj<vftpd_sendfile_object> transfer(new vftpd_sendfile_object(clientId, transferId, realPath));
    {
        plinth::CAutoLock lock(transfers_lock);
        transfers[transferId] = transfer;
    }
    schedule_step(transfer);
}

void vftpd_filesystem::schedule_step(const plinth::CRefObj<vftpd_sendfile_object>& transfer)
{
    plinth::CRefObj<plinth::ITask> task(plinth::create_task(&vftpd_filesystem::send_step, this, transfer));
    reactor_.SetTimer(task.get(), vftpd_sendfile_object::kStepDelayMs, true);
}

void vftpd_filesystem::data_ack(uint32_t /*clientId*/, uint32_t transferId, uint32_t count)
{
    plinth::CAutoLock lock(transfers_lock);
    auto it = transfers.find(transferId);
    if (it != transfers.end())
        it->second->bytes_acked.fetch_add(count);
}

void vftpd_filesystem::send_data(uint32_t clientId, uint32_t transferId, plinth::CRefObj<plinth::IBuffer> chunk,
                                 bool last)
{
    if (ilistener* sink = listener)
        sink->on_send(clientId, FileData, std::move(chunk), transferId, last);
}

size_t vftpd_filesystem::transfer_count()
{
    plinth::CAutoLock lock(transfers_lock);
    return transfers.size();
}

plinth::CRefObj<plinth::IBuffer> vftpd_filesystem::read_chunk(vftpd_sendfile_object& transfer, bool* last)
{
    *last = false;
    if (!transfer.file) {
        transfer.file = std::fopen(transfer.path.c_str(), "rb");
        if (!transfer.file)
            return nullptr;
    }
    plinth::CRefObj<plinth::IBuffer> chunk;
    plinth::default_allocator()->Allocate(chunk, vftpd_sendfile_object::kChunkSize);
    if (!chunk)
        return nullptr;
    const size_t n = std::fread(chunk->GetBuffer(), 1, vftpd_sendfile_object::kChunkSize, transfer.file);
    if (n == 0)
        return nullptr;
    transfer.bytes_read.fetch_add(n);
    chunk->SetLength(static_cast<uint32_t>(n));
    if (std::feof(transfer.file)) {
        *last = true;
        transfer.close_file();
    }
    return chunk;
}

void vftpd_filesystem::send_step(plinth::CRefObj<vftpd_sendfile_object> transfer)
{
    if (transfer->bytes_read.load() - transfer->bytes_acked.load() >= vftpd_sendfile_object::kWindow) {
        schedule_step(transfer);
        return;
    }
    bool last = false;
    plinth::CRefObj<plinth::IBuffer> chunk = read_chunk(*transfer, &last);
    if (chunk) {
        send_data(transfer->client_id, transfer->transfer_id, std::move(chunk), last);
    } else {
        transfer->close_file();
        send_data(transfer->client_id, transfer->transfer_id, nullptr, true);
        last = true;
    }
    if (!last) {
        schedule_step(transfer);
        return;
    }
    plinth::CRefObj<vftpd_sendfile_object> finished;
    plinth::CAutoLock lock(transfers_lock);
    auto it = transfers.find(transfer->transfer_id);
    if (it != transfers.end() && it->second == transfer) {
        finished = std::move(it->second);
        transfers.erase(it);
    }
}

} // namespace share_module
