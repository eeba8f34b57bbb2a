#include "folder_share_remote_plugin_raw.h"

#include "plinth/lock_item.h"
#include "plinth/mem_alloctor.h"
#include "plinth/module_log.h"

#include <cstring>

namespace share_module {

namespace {

constexpr uint32_t kHeadSize = 9;
constexpr uint32_t kPacketHeadSize = kHeaderSize + kHeadSize;

using Handler = bool (CMessageSeparation::*)(const uint8_t*, uint64_t, plinth::IBuffer*);

CMessageSeparation::MessageMapEntry map_entry(uint8_t type, Handler handler)
{
    CMessageSeparation::MessageMapEntry entry{};
    entry.key[0] = type;
    entry.depth = 1;
    entry.handler = handler;
    return entry;
}

} // namespace

FolderShareRemotePluginRaw::~FolderShareRemotePluginRaw()
{
    // The file server's reactor stops before the channel it writes to goes.
    filesystem_.reactor().Stop();
    filesystem_.set_listener(nullptr);
}

int FolderShareRemotePluginRaw::AttachChannel(IRawChannel* channel)
{
    if (!channel)
        return 0;
    plinth::CRefObj<plinth::IMemAlloctor> allocator(new plinth::CMemAlloctor());
    {
        plinth::CAutoLock lock(channelLock_);
        allocator_ = allocator;
        channel_ = channel;
    }
    filesystem_.set_listener(this);
    return 0;
}

int FolderShareRemotePluginRaw::RunChannel()
{
    filesystem_.reactor().Start(1);
    plinth::CRefObj<IRawChannel> channel;
    plinth::CRefObj<plinth::IMemAlloctor> allocator;
    {
        plinth::CAutoLock lock(channelLock_);
        channel = channel_;
        allocator = allocator_;
    }
    if (channel)
        ReceiveMessages(channel.get(), allocator.get(), this, maxBody_);
    return 0;
}

int FolderShareRemotePluginRaw::StopChannel()
{
    filesystem_.reactor().Stop();
    filesystem_.set_listener(nullptr);
    return 0;
}

const CMessageSeparation::MessageMapEntry* FolderShareRemotePluginRaw::GetMessageMap()
{
    static const MessageMapEntry map[] = {
        map_entry(0, static_cast<Handler>(&FolderShareRemotePluginRaw::OnFwCmd)),
        map_entry(1, static_cast<Handler>(&FolderShareRemotePluginRaw::OnClientConnected)),
        map_entry(2, static_cast<Handler>(&FolderShareRemotePluginRaw::OnClientDisconnected)),
        map_entry(5, static_cast<Handler>(&FolderShareRemotePluginRaw::OnDataAck)),
        MessageMapEntry{},
    };
    return map;
}

bool FolderShareRemotePluginRaw::CallEntry(uint64_t index, const uint8_t* body, uint64_t length,
                                           plinth::IBuffer* buffer)
{
    const MessageMapEntry* map = GetMessageMap();
    if (index >= 4 || !map[index].handler)
        return false;
    return (this->*map[index].handler)(body, length, buffer);
}

bool FolderShareRemotePluginRaw::Receive(const uint8_t* message, uint64_t length, plinth::IBuffer* buffer)
{
    (void)Dispatch(message, length, buffer);
    return true;
}

bool FolderShareRemotePluginRaw::OnFwCmd(const uint8_t* body, uint64_t length, plinth::IBuffer*)
{
    if (length < kHeadSize) {
        plinth::module_log(4, "[FolderShareRemotePluginRaw::OnFwCmd] invalid package size %d", int(length));
        return false;
    }
    filesystem_.client_command(read_be32(body), reinterpret_cast<const char*>(body + kHeadSize),
                               static_cast<uint32_t>(length - kHeadSize));
    return true;
}

bool FolderShareRemotePluginRaw::OnClientConnected(const uint8_t* body, uint64_t length, plinth::IBuffer*)
{
    if (length < kHeadSize) {
        plinth::module_log(4, "[FolderShareRemotePluginRaw::OnClientConnected] invalid package size %d",
                           int(length));
        return false;
    }
    filesystem_.client_connected(read_be32(body));
    return true;
}

bool FolderShareRemotePluginRaw::OnClientDisconnected(const uint8_t* body, uint64_t length, plinth::IBuffer*)
{
    if (length < kHeadSize) {
        plinth::module_log(4, "[FolderShareRemotePluginRaw::OnClientDisconnected] invalid package size %d",
                           int(length));
        return false;
    }
    filesystem_.client_disconnected(read_be32(body));
    return true;
}

bool FolderShareRemotePluginRaw::OnDataAck(const uint8_t* body, uint64_t length, plinth::IBuffer*)
{
    if (length < kHeadSize)
        return false;
    if (length == 13)
        filesystem_.data_ack(read_be32(body), read_be32(body + 4), read_be32(body + kHeadSize));
    return true;
}

void FolderShareRemotePluginRaw::on_send(uint32_t clientId, uint8_t type, plinth::CRefObj<plinth::IBuffer> data,
                                         uint32_t sequence, bool last)
{
    plinth::CRefObj<IRawChannel> channel;
    plinth::CRefObj<plinth::IMemAlloctor> allocator;
    {
        plinth::CAutoLock lock(channelLock_);
        channel = channel_;
        allocator = allocator_;
    }
    if (!channel || !allocator)
        return;
    const uint32_t n = data ? data->GetLength() : 0;
    plinth::CRefObj<plinth::IBuffer> packet;
    allocator->Allocate(packet, kPacketHeadSize + n);
    if (!packet)
        return;
    packet->SetLength(kPacketHeadSize + n);
    uint8_t* p = packet->GetBuffer();
    std::memset(p, 0, kPacketHeadSize);
    write_le32(p, kHeadSize + n);
    p[4] = type;
    write_be32(p + 8, clientId);
    write_be32(p + 12, sequence);
    p[16] = last ? 1 : 0;
    if (n)
        std::memcpy(p + kPacketHeadSize, data->GetBuffer(), n);
    uint32_t written = 0;
    (void)channel->Write(p, kPacketHeadSize + n, &written, 0);
}

} // namespace share_module
