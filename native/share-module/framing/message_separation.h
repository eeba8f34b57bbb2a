#pragma once
// Finds the handler of a whole message by the type bytes of its headers in a
// static map that the derived class builds once.

#include "message_header.h"
#include "plinth/buffer.h"

#include <cstdint>

namespace share_module {

// What `ReceiveMessages` hands each whole message to.
class IMessageReceiver {
public:
    virtual ~IMessageReceiver() = default;
    virtual bool Receive(const uint8_t* message, uint64_t length, plinth::IBuffer* buffer) = 0;
};

template <class Header, class Buffer, unsigned MaxDepth, class Size, class Result>
class CMessageSeparation_T : public IMessageReceiver {
public:
    struct MessageMapEntry {
        uint8_t key[8];
        Size depth;
        // Empty marks the end of a map; `CallEntry` of the derived class makes the call.
        Result (CMessageSeparation_T::*handler)(const uint8_t* body, Size length, Buffer buffer);
    };

    ~CMessageSeparation_T() override = default;

    virtual const MessageMapEntry* GetMessageMap() { return nullptr; }
    virtual Result CallEntry(Size /*index*/, const uint8_t* /*body*/, Size /*length*/, Buffer /*buffer*/)
    {
        return false;
    }

    virtual Result Dispatch(const uint8_t* message, Size length, Buffer buffer)
    {
        if (!message || length < sizeof(Header))
            return false;
        const MessageMapEntry* map = GetMessageMap();
        if (!map || !map[0].handler)
            return false;
        for (Size i = 0; map[i].handler; ++i) {
            const MessageMapEntry& e = map[i];
            if (e.depth == 0 || e.depth > MaxDepth)
                return false;
            bool same = true;
            for (Size j = 0; j < e.depth; ++j) {
                if (length < sizeof(Header) * (j + 1) || message[sizeof(Header) * j + 4] != e.key[j]) {
                    same = false;
                    break;
                }
            }
            if (!same)
                continue;
            const Size bodyAt = sizeof(Header) * e.depth;
            const Size bodyLength = read_le32(message + sizeof(Header) * (e.depth - 1));
            if (bodyAt + bodyLength > length)
                return false;
            return CallEntry(i, message + bodyAt, bodyLength, buffer);
        }
        return false;
    }

    bool Receive(const uint8_t* message, uint64_t length, plinth::IBuffer* buffer) override
    {
        return Dispatch(message, length, buffer);
    }
};

using CMessageSeparation = CMessageSeparation_T<_MESSAGE_HEADER, plinth::IBuffer*, 2, uint64_t, bool>;

} // namespace share_module
