#pragma once

#include "message_separation.h"
#include "plinth/buffer.h"
#include "raw_channel.h"

#include <cstdint>

namespace share_module {

constexpr int kEUnexpected = static_cast<int>(0x8000FFFFu);
// The far side sets body lengths; anything larger is refused as if the
// buffer could not grow.
constexpr uint64_t kDefaultMaxBody = 1024 * 1024;

// Reads whole messages until the channel's read fails; 0 then, kEUnexpected
// without a channel. A message whose body is over `maxBody` is handed on as
// its header alone, which the receiver refuses for its length; its body is
// read and dropped, so the next message starts where the sender put it.
int ReceiveMessages(IRawChannel* channel, plinth::IMemAlloctor* allocator, IMessageReceiver* receiver,
                    uint64_t maxBody = kDefaultMaxBody);

} // namespace share_module
