/*
 * Drives the receive loop and the map dispatch with scripted byte streams and checks what reaches
 * the handlers. The receive tests build a stream from framed messages, play it through a channel
 * that limits the size of each read, and collect both the sizes asked for and the outcome of each
 * message. The dispatch test skips the channel and hands byte blocks straight to the map lookup,
 * to pin down entry order, nesting and length checks.
 */
#include "message_separation.h"
#include "receive_messages.h"

#include "plinth/mem_alloctor.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace share_module;

namespace {

using Bytes = std::vector<uint8_t>;

// The length field is independent of the body, so a test can claim more or fewer bytes than it
// sends. The type sits at byte 4, where Dispatch compares it, and the last three header bytes stay
// zero.
Bytes message(uint8_t type, const std::string& body, uint32_t lengthField)
{
    uint8_t head[8] = {};
    write_le32(head, lengthField);
    head[4] = type;
    Bytes out(head, head + 8);
    for (char c : body)
        out.push_back(static_cast<uint8_t>(c));
    return out;
}

Bytes message(uint8_t type, const std::string& body)
{
    return message(type, body, static_cast<uint32_t>(body.size()));
}

// Hands out the scripted stream at most `chunk` bytes per read, then fails.
class ScriptedChannel final : public plinth::CReference, public IRawChannel {
public:
    ScriptedChannel(Bytes stream, uint32_t chunk) : stream_(std::move(stream)), chunk_(chunk) {}
    int Read(void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        // Recorded before the end check, so the last element is the size asked for by the read
        // that failed.
        asks.push_back(size);
        if (at_ >= stream_.size())
            return -1;
        // With a chunk of 3, an ask of 8 and 2 bytes left, 2 are delivered; a successful read thus
        // gives at least one byte, as the channel's contract wants.
        uint32_t n = std::min<uint32_t>({size, chunk_, static_cast<uint32_t>(stream_.size() - at_)});
        std::copy_n(stream_.data() + at_, n, static_cast<uint8_t*>(buffer));
        at_ += n;
        *count = n;
        return 0;
    }
    int Write(const void*, uint32_t, uint32_t*, uint32_t) override { return 0; }
    std::vector<uint32_t> asks;

private:
    Bytes stream_;
    size_t at_ = 0;
    uint32_t chunk_;
};

struct Seen {
    uint8_t type;
    std::string body;
};

// Keeps the outcome of each received message: `lengths` and `results` grow for every one, `seen`
// only when a handler was called.
class Recorder : public CMessageSeparation {
public:
    // The blank entry has an empty handler, which is the end marker that Dispatch's loop stops at.
    explicit Recorder(std::vector<MessageMapEntry> map) : map_(std::move(map)) { map_.push_back({}); }
    const MessageMapEntry* GetMessageMap() override { return map_.data(); }
    bool CallEntry(uint64_t index, const uint8_t* body, uint64_t length, plinth::IBuffer* buffer) override
    {
        return (this->*map_[index].handler)(body, length, buffer);
    }
    bool OnAny(const uint8_t* body, uint64_t length, plinth::IBuffer*)
    {
        seen.push_back({lastType_, std::string(reinterpret_cast<const char*>(body), length)});
        return true;
    }
    // The handler gets only the body, so the type is noted here before dispatching. Tests that
    // call Dispatch directly bypass this and leave the recorded type at 0.
    bool Receive(const uint8_t* message, uint64_t length, plinth::IBuffer* buffer) override
    {
        lastType_ = length >= 5 ? message[4] : 0xFF;
        results.push_back(Dispatch(message, length, buffer));
        lengths.push_back(length);
        return true;
    }
    std::vector<Seen> seen;
    std::vector<bool> results;
    std::vector<uint64_t> lengths;

private:
    std::vector<MessageMapEntry> map_;
    uint8_t lastType_ = 0;
};

Recorder::MessageMapEntry entry(std::initializer_list<uint8_t> key)
{
    Recorder::MessageMapEntry e{};
    size_t j = 0;
    for (uint8_t k : key)
        e.key[j++] = k;
    e.depth = key.size();
    // The map stores pointers to members of the base, so the derived handler is cast to that type.
    // CallEntry applies it to a Recorder, which is what makes the cast valid.
    e.handler = static_cast<bool (CMessageSeparation::*)(const uint8_t*, uint64_t, plinth::IBuffer*)>(&Recorder::OnAny);
    return e;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct ReceiveRun {
    // Types 0, 1 and 5 have handlers; the tests use 3 and 9 as types without one.
    Recorder recorder{{entry({0}), entry({1}), entry({5})}};
    int result = 0;
    std::vector<uint32_t> asks;
};

ReceiveRun receive(const Bytes& stream, uint32_t chunk, uint64_t maxBody = kDefaultMaxBody)
{
    ReceiveRun run;
    plinth::CRefObj<ScriptedChannel> channel(new ScriptedChannel(stream, chunk));
    plinth::CRefObj<plinth::IMemAlloctor> allocator(new plinth::CMemAlloctor());
    run.result = ReceiveMessages(channel.get(), allocator.get(), &run.recorder, maxBody);
    // Copied out because the channel is released when this function returns.
    run.asks = channel->asks;
    return run;
}

} // namespace

TEST(ShareFramingReceive, ReassemblesMessagesWhateverTheReadSizeAndNeverReadsAhead)
{
    const Bytes stream = join({message(0, "PWD-line"), message(1, ""), message(5, "abcdefghijklm")});
    // Chunks of 1 and 3 split headers and bodies, 8 matches a header exactly, and 1000 exceeds the
    // whole 45-byte stream, so there only the asked size can prevent reading ahead.
    for (uint32_t chunk : {1u, 3u, 8u, 1000u}) {
        ReceiveRun run = receive(stream, chunk);
        EXPECT_EQ(run.result, 0);
        ASSERT_EQ(run.recorder.seen.size(), 3u) << "chunk " << chunk;
        EXPECT_EQ(run.recorder.seen[0].body, "PWD-line");
        EXPECT_EQ(run.recorder.seen[1].body, "");
        EXPECT_EQ(run.recorder.seen[2].type, 5);
        EXPECT_EQ(run.recorder.seen[2].body, "abcdefghijklm");
        // Each message's reads ask for at most what it still lacks: 8 for a header first.
        EXPECT_EQ(run.asks.front(), 8u);
        // 13 is the length of the longest body, the largest single ask in this stream.
        for (uint32_t ask : run.asks)
            EXPECT_LE(ask, 13u);
    }
}

TEST(ShareFramingReceive, DropsUnknownTypesAndReadsTheNextMessage)
{
    ReceiveRun run = receive(join({message(3, "listing"), message(0, "after")}), 1000);
    ASSERT_EQ(run.recorder.results.size(), 2u);
    // No entry matches type 3, yet its body was read in full, so the next header is found in the
    // right place.
    EXPECT_FALSE(run.recorder.results[0]);
    ASSERT_EQ(run.recorder.seen.size(), 1u);
    EXPECT_EQ(run.recorder.seen[0].body, "after");
}

TEST(ShareFramingReceive, OversizedMessageIsRefusedAndItsBodyIsSkippedNotParsed)
{
    // A type-9 message of 24 bytes against a limit of 16; its body looks like
    // a header of type 0 (length 16) and 16 bytes 0x41..0x50.
    Bytes oversized = message(9, "", 24);
    Bytes body = message(0, "", 16);
    for (uint8_t b = 0x41; b <= 0x50; ++b)
        body.push_back(b);
    // The decoy's 8-byte header and 16 bytes must add up to the claimed 24; otherwise skipping
    // would end away from the header of the last message.
    ASSERT_EQ(body.size(), 24u);
    const Bytes stream = join({oversized, body, message(1, "after")});
    for (uint32_t chunk : {1u, 5u, 1000u}) {
        ReceiveRun run = receive(stream, chunk, 16);
        EXPECT_EQ(run.result, 0);
        // The refusal as before: the 8-byte header alone, refused for its length.
        ASSERT_EQ(run.recorder.lengths.size(), 2u) << "chunk " << chunk;
        EXPECT_EQ(run.recorder.lengths[0], 8u);
        EXPECT_FALSE(run.recorder.results[0]);
        // Nothing of the refused body; the next message whole.
        ASSERT_EQ(run.recorder.seen.size(), 1u) << "chunk " << chunk;
        EXPECT_EQ(run.recorder.seen[0].type, 1);
        EXPECT_EQ(run.recorder.seen[0].body, "after");
    }
}

TEST(ShareFramingReceive, OversizedLengthAllocatesNothingAndEndsWithTheChannel)
{
    // Adding the 8-byte header to 0xFFFFFFF8 would wrap to 0 in 32 bits, and to 0xFFFFFFFF would
    // wrap to 7; the totals are computed in 64 bits, so both stay too large.
    const struct {
        uint32_t claimed;
        uint64_t sentBody;
    } cases[] = {
        // The channel ends inside the skipped body: nothing after the refusal.
        {0xFFFFFFFFu, 64},
        {0xFFFFFFF8u, 64},
        // Exactly the claimed body arrives: the message after it is read.
        {uint32_t(kDefaultMaxBody + 1), kDefaultMaxBody + 1},
    };
    for (const auto& c : cases) {
        const Bytes stream = join({message(0, "", c.claimed), Bytes(c.sentBody, 0x01), message(5, "next")});
        // The chunk is far above 4096, so the sizes seen are limited by what the loop asks for and
        // not by the channel.
        ReceiveRun run = receive(stream, 70000);
        EXPECT_EQ(run.result, 0);
        ASSERT_FALSE(run.recorder.lengths.empty()) << c.claimed;
        EXPECT_EQ(run.recorder.lengths[0], 8u);
        // Type 0 does have an entry, so the refusal comes from the length check: 8 plus the
        // claimed body exceeds the 8 bytes handed on.
        EXPECT_FALSE(run.recorder.results[0]);
        // Reads never ask for more than the scratch block while skipping.
        for (uint32_t ask : run.asks)
            EXPECT_LE(ask, 4096u) << c.claimed;
        // In the short cases the 12 bytes of the "next" message also fall within the claimed body
        // and are dropped with it.
        if (c.sentBody < c.claimed) {
            EXPECT_EQ(run.recorder.lengths.size(), 1u) << c.claimed;
            EXPECT_TRUE(run.recorder.seen.empty()) << c.claimed;
        } else {
            ASSERT_EQ(run.recorder.seen.size(), 1u) << c.claimed;
            EXPECT_EQ(run.recorder.seen[0].type, 5);
            EXPECT_EQ(run.recorder.seen[0].body, "next");
        }
    }
    // The limit is a setting.
    ReceiveRun small = receive(message(0, "twelve bytes"), 1000, 11);
    EXPECT_TRUE(small.recorder.seen.empty());
    ReceiveRun fits = receive(message(0, "twelve bytes"), 1000, 12);
    EXPECT_EQ(fits.recorder.seen.size(), 1u);
}

TEST(ShareFramingReceive, PartialMessageAtEndIsDroppedAndEmptyChannelIsUnexpected)
{
    // Claims 8 body bytes but carries 4. The channel fails while the rest is awaited, so the
    // receiver is never called.
    Bytes cut = message(0, "abcd", 8);
    ReceiveRun run = receive(cut, 1000);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.recorder.lengths.empty());
    // It kept asking for the 4 missing bytes rather than dispatching early.
    EXPECT_EQ(run.asks.back(), 4u);

    Recorder recorder{{entry({0})}};
    plinth::CRefObj<plinth::IMemAlloctor> allocator(new plinth::CMemAlloctor());
    EXPECT_EQ(ReceiveMessages(nullptr, allocator.get(), &recorder), kEUnexpected);
}

TEST(ShareFramingDispatch, PicksEntriesByNestedTypesAndRefusesShortOrBadMaps)
{
    // Entries are tried in order and the first match wins, so the longer key must come first; {7}
    // ahead of it would also match the nested message. Only the inner length counts: the outer
    // header says 0, and the body is the 5 bytes from offset 16.
    Recorder nested{{entry({7, 2}), entry({7})}};
    Bytes two = join({message(7, ""), message(2, "inner")});
    EXPECT_TRUE(nested.Dispatch(two.data(), two.size(), nullptr));
    ASSERT_EQ(nested.seen.size(), 1u);
    EXPECT_EQ(nested.seen[0].body, "inner");

    // Body shorter than the length says: refused, no later entry tried.
    Bytes shortBody = message(7, "abc", 4);
    // The key {7, 2} needs 16 bytes and is passed over. Then {7} matches, but 8 + 4 exceeds the 11
    // bytes present.
    EXPECT_FALSE(nested.Dispatch(shortBody.data(), shortBody.size(), nullptr));
    // Trailing bytes after the body are ignored.
    Bytes trailing = message(7, "abc", 2);
    EXPECT_TRUE(nested.Dispatch(trailing.data(), trailing.size(), nullptr));
    EXPECT_EQ(nested.seen.back().body, "ab");
    EXPECT_FALSE(nested.Dispatch(trailing.data(), 7, nullptr));
    EXPECT_FALSE(nested.Dispatch(nullptr, 8, nullptr));

    // Three levels exceed the maximum depth of 2. Dispatch gives up at such an entry instead of
    // passing over it, so {1} is not reached although it would match.
    Recorder deep{{entry({1, 1, 1}), entry({1})}};
    Bytes one = message(1, "x");
    EXPECT_FALSE(deep.Dispatch(one.data(), one.size(), nullptr));
    EXPECT_TRUE(deep.seen.empty());

    // This map holds nothing but the end marker.
    Recorder empty{{}};
    EXPECT_FALSE(empty.Dispatch(one.data(), one.size(), nullptr));
}
