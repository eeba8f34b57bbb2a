#include "plinth/mem_alloctor.h"
#include "plinth/mem_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace plinth;

namespace {

TEST(PlinthBuffer, SetLengthNeverExceedsCapacity)
{
    CRefObj<IBuffer> buffer = create_buffer("abcd", 4);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetLength(), 4u);
    EXPECT_EQ(buffer->GetCapacity(), 4u);
    EXPECT_EQ(buffer->GetAllocSize(), 4u);
    // A length above the capacity is cut to it, and the call returns the length now in force: 100
    // becomes 4.
    EXPECT_EQ(buffer->SetLength(100), 4u);
    EXPECT_EQ(buffer->GetLength(), 4u);
    EXPECT_EQ(buffer->SetLength(2), 2u);
    // Shortening to 2 leaves the bytes behind the new length in place, so all four still compare
    // equal.
    EXPECT_EQ(std::memcmp(buffer->GetData(), "abcd", 4), 0);
}

TEST(PlinthBuffer, EmptyBufferHasNoBlock)
{
    // Size 0 still yields a buffer object, just one with a null block.
    CRefObj<IBuffer> buffer = create_buffer(nullptr, 0);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetLength(), 0u);
    EXPECT_EQ(buffer->GetCapacity(), 0u);
    EXPECT_EQ(buffer->GetBuffer(), nullptr);
}

TEST(PlinthBuffer, ReallocateKeepsContentAndLength)
{
    CRefObj<IBuffer> buffer = create_buffer("hello", 5);
    ASSERT_TRUE(buffer);
    uint8_t* grown = buffer->Reallocate(4096);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(buffer->GetCapacity(), 4096u);
    // Growing changes the capacity alone; the new room counts as content once SetLength says so.
    EXPECT_EQ(buffer->GetLength(), 5u);
    EXPECT_EQ(std::memcmp(buffer->GetBuffer(), "hello", 5), 0);
    EXPECT_EQ(buffer->SetLength(4096), 4096u);
}

struct CountingAllocator {
    static inline int calls = 0;
    static inline int failFirst = 0;
    static void* alloc(std::size_t size)
    {
        // Counted before the test below, so with failFirst 1 the first call fails and the second
        // succeeds.
        ++calls;
        if (calls <= failFirst)
            return nullptr;
        return std::malloc(size);
    }
};

TEST(PlinthBuffer, AllocationIsRetriedOnceThenNull)
{
    struct Case {
        int failures;
        bool expectBuffer;
        int expectCalls;
    };
    // One failure is made good by the second call. After two failures the result is null, and the
    // count of 2 shows that no third attempt is made.
    for (const Case c : {Case{1, true, 2}, Case{2, false, 2}}) {
        CountingAllocator::calls = 0;
        CountingAllocator::failFirst = c.failures;
        const auto old = detail::set_block_alloc(&CountingAllocator::alloc);
        CRefObj<IBuffer> buffer = create_buffer("xy", 2);
        // Restored before the checks, so the count covers this one create_buffer and a failed
        // check cannot leave the counting function installed.
        detail::set_block_alloc(old);
        EXPECT_EQ(static_cast<bool>(buffer), c.expectBuffer) << c.failures;
        EXPECT_EQ(CountingAllocator::calls, c.expectCalls);
    }
}

struct WatchedAllocator final : CReference, IMemAlloctor {
    explicit WatchedAllocator(bool* destroyed) : destroyed_(destroyed) {}
    ~WatchedAllocator() override { *destroyed_ = true; }
    bool Free(IBuffer* buffer) override
    {
        if (!buffer)
            return false;
        // Releases the block, which AllocateBuffer took from malloc; the buffer object itself is
        // left to its reference count.
        std::free(buffer->GetBuffer());
        ++freed;
        return true;
    }
    uint32_t GetMaxSize() const override { return 0xFFFFFFFFu; }
    uint8_t* Reallocate(IBuffer*, uint32_t) override { return nullptr; }
    void AllocateBuffer(CRefObj<IBuffer>& out, uint32_t size, uint32_t) override
    {
        // Passing this is what ties the buffer to its allocator.
        out = new CMemBuffer(this, static_cast<uint8_t*>(std::malloc(size)), size);
    }
    bool* destroyed_;
    int freed = 0;
};

TEST(PlinthBuffer, BufferKeepsItsAllocatorAlive)
{
    bool destroyed = false;
    CRefObj<IMemAlloctor> allocator(new WatchedAllocator(&destroyed));
    CRefObj<IBuffer> buffer;
    allocator->Allocate(buffer, 16);
    ASSERT_TRUE(buffer);
    CRefObj<IMemAlloctor> fromBuffer;
    EXPECT_EQ(buffer->GetAllocator(fromBuffer).get(), allocator.get());
    // Both references held by the test have to go, so that the buffer's own is the last one left.
    fromBuffer = nullptr;
    allocator = nullptr;
    EXPECT_FALSE(destroyed) << "the buffer still holds its allocator";
    buffer = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(PlinthBuffer, ReallocateWithoutAllocatorFailsAndAttachSwapsBlock)
{
    CRefObj<IBuffer> buffer(new CMemBuffer(nullptr, nullptr, 0));
    EXPECT_EQ(buffer->Reallocate(10), nullptr);
    uint8_t block[8] = {};
    // Attach returns the block it replaces: null the first time, then the array.
    EXPECT_EQ(buffer->Attach(block, 8), nullptr);
    EXPECT_EQ(buffer->GetCapacity(), 8u);
    // Takes the stack array out again before the buffer is destroyed, as it did not come from an
    // allocator.
    EXPECT_EQ(buffer->Attach(nullptr, 0), block);
    int marker = 0;
    EXPECT_EQ(buffer->SetUserData(&marker), nullptr);
    EXPECT_EQ(buffer->GetUserData(), &marker);
}

} // namespace
