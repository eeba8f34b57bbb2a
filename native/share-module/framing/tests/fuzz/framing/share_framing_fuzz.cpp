// Fuzz entry of the folder-share channel's framing. Byte 0 picks how many bytes each channel read
// gives (1 to 64), byte 1 the body limit (0: the default); the rest is the stream the far side
// sends. Every message handed on is dispatched through a map with flat and nested entries.
//
// What must hold: a whole message handed on starts where the stream's own framing puts a message
// (each header at the end of the previous message's body, whether that message was accepted or
// refused), so no part of a refused body is ever read as messages; a body given to a handler lies
// inside its message.

#include "message_separation.h"
#include "receive_messages.h"

#include "plinth/mem_alloctor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <vector>

using namespace share_module;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "share framing fuzz: %s\n", what);
        std::abort();
    }
}

class StreamChannel final : public plinth::CReference, public IRawChannel {
public:
    StreamChannel(const uint8_t* data, std::size_t size, uint32_t piece) : data_(data), size_(size), piece_(piece) {}
    int Read(void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        if (at_ >= size_ || size == 0)
            return -1;
        const uint32_t n = static_cast<uint32_t>(std::min<std::size_t>({size, piece_, size_ - at_}));
        std::copy_n(data_ + at_, n, static_cast<uint8_t*>(buffer));
        at_ += n;
        *count = n;
        return 0;
    }
    int Write(const void*, uint32_t, uint32_t*, uint32_t) override { return 0; }
    std::size_t consumed() const { return at_; }

private:
    const uint8_t* data_;
    std::size_t size_;
    uint32_t piece_;
    std::size_t at_ = 0;
};

class CheckingReceiver final : public CMessageSeparation {
public:
    CheckingReceiver(const StreamChannel& channel, const uint8_t* stream, std::size_t size, uint64_t maxBody)
        : channel_(channel), maxBody_(maxBody)
    {
        // Where the stream's own framing puts each message.
        for (uint64_t at = 0; at + kHeaderSize <= size; at += uint64_t(kHeaderSize) + read_le32(stream + at))
            starts_.insert(at);
        for (uint8_t type : {uint8_t(0), uint8_t(1), uint8_t(9)})
            map_.push_back(entry({type}, 1));
        map_.push_back(entry({7, 2}, 2));
        map_.push_back({});
    }

    const MessageMapEntry* GetMessageMap() override { return map_.data(); }
    bool CallEntry(uint64_t, const uint8_t* body, uint64_t length, plinth::IBuffer*) override
    {
        check(body >= current_ && body + length <= current_ + currentLength_, "a body outside its message");
        return true;
    }
    bool Receive(const uint8_t* message, uint64_t length, plinth::IBuffer* buffer) override
    {
        check(length >= kHeaderSize, "a message shorter than its header");
        const uint64_t body = read_le32(message);
        if (length == kHeaderSize + body && body <= maxBody_) {
            // Nothing is read ahead of the message being handed on.
            const uint64_t start = channel_.consumed() - length;
            check(starts_.count(start) == 1, "a message read from inside another message's body");
        } else {
            // Only a refusal comes as a header alone.
            check(length == kHeaderSize && body > maxBody_, "a header alone that was not a refusal");
        }
        current_ = message;
        currentLength_ = length;
        Dispatch(message, length, buffer);
        return true;
    }

private:
    static MessageMapEntry entry(std::initializer_list<uint8_t> key, uint64_t depth)
    {
        MessageMapEntry e{};
        std::copy(key.begin(), key.end(), e.key);
        e.depth = depth;
        e.handler = static_cast<bool (CMessageSeparation::*)(const uint8_t*, uint64_t, plinth::IBuffer*)>(
            &CheckingReceiver::OnAny);
        return e;
    }
    bool OnAny(const uint8_t*, uint64_t, plinth::IBuffer*) { return true; }

    const StreamChannel& channel_;
    uint64_t maxBody_;
    std::set<uint64_t> starts_;
    std::vector<MessageMapEntry> map_;
    const uint8_t* current_ = nullptr;
    uint64_t currentLength_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t piece = data[0] % 64 + 1;
    const uint64_t maxBody = data[1] == 0 ? kDefaultMaxBody : data[1];
    const uint8_t* stream = data + 2;
    const std::size_t length = size - 2;
    plinth::CRefObj<StreamChannel> channel(new StreamChannel(stream, length, piece));
    plinth::CRefObj<plinth::IMemAlloctor> allocator(new plinth::CMemAlloctor());
    CheckingReceiver receiver(*channel, stream, length, maxBody);
    check(ReceiveMessages(channel.get(), allocator.get(), &receiver, maxBody) == 0, "the channel's end was not 0");
    return 0;
}
