#include "receive_messages.h"

namespace share_module {

namespace {

// One read of the bytes still missing; false when the channel reports an end.
bool read_missing(IRawChannel* channel, plinth::IBuffer* buffer)
{
    const uint32_t filled = buffer->GetLength();
    uint32_t count = 0;
    if (channel->Read(buffer->GetBuffer() + filled, buffer->GetCapacity() - filled, &count, 0) != 0)
        return false;
    buffer->SetLength(filled + count);
    return true;
}

} // namespace

int ReceiveMessages(IRawChannel* channel, plinth::IMemAlloctor* allocator, IMessageReceiver* receiver,
                    uint64_t maxBody)
{
    if (!channel)
        return kEUnexpected;
    if (!allocator || !receiver)
        return 0;
    for (;;) {
        plinth::CRefObj<plinth::IBuffer> buffer;
        allocator->Allocate(buffer, kHeaderSize);
        if (!buffer)
            return 0;
        bool grown = false;
        for (;;) {
            if (buffer->GetLength() < kHeaderSize) {
                if (!read_missing(channel, buffer.get()))
                    return 0;
                continue;
            }
            if (!grown) {
                grown = true;
                const uint64_t body = read_le32(buffer->GetBuffer());
                const uint64_t total = uint64_t(kHeaderSize) + body;
                if (body > 0 && body <= maxBody && total > buffer->GetCapacity())
                    buffer->Reallocate(static_cast<uint32_t>(total));
            }
            if (buffer->GetLength() >= buffer->GetCapacity())
                break;
            if (!read_missing(channel, buffer.get()))
                return 0;
        }
        receiver->Receive(buffer->GetBuffer(), buffer->GetLength(), buffer.get());
    }
}

} // namespace share_module
