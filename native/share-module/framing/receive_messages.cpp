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

// Reads and drops `count` bytes: the body of a refused message must not be
// taken for the messages after it. False when the channel ends first.
bool skip_bytes(IRawChannel* channel, uint64_t count)
{
    uint8_t scratch[4096];
    while (count > 0) {
        const uint32_t ask = static_cast<uint32_t>(count < sizeof scratch ? count : sizeof scratch);
        uint32_t got = 0;
        if (channel->Read(scratch, ask, &got, 0) != 0)
            return false;
        count -= got < ask ? got : ask;
    }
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
        uint64_t refusedBody = 0;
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
                if (body > maxBody) {
                    // The header alone goes on and is refused there for its length.
                    refusedBody = body;
                    break;
                }
                if (body > 0 && total > buffer->GetCapacity())
                    buffer->Reallocate(static_cast<uint32_t>(total));
            }
            if (buffer->GetLength() >= buffer->GetCapacity())
                break;
            if (!read_missing(channel, buffer.get()))
                return 0;
        }
        receiver->Receive(buffer->GetBuffer(), buffer->GetLength(), buffer.get());
        if (refusedBody > 0 && !skip_bytes(channel, refusedBody))
            return 0;
    }
}

} // namespace share_module
