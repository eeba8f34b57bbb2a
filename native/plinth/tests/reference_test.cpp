/*
 * Exercises reference counting, aggregation, stream decoration, the re-entrant owner marker and
 * bound tasks through small helper types. The helpers report their destruction through an outside
 * int or a static counter, because the object itself is gone when a test looks. The lifetime tests
 * drop their references one at a time, by reset or by leaving a scope, and check what must still
 * live in between. The order of those drops is what they prove, so moving one changes the test.
 */
#include "plinth/agg_ref.h"
#include "plinth/ref_obj.h"
#include "plinth/stream_decorator.h"
#include "plinth/task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plinth;

namespace {

// The counter belongs to the test and must outlive the object; a second destruction would show as
// 2 instead of 1.
struct Tracked final : CReference {
    explicit Tracked(int* destroyed, bool reenter = false) : destroyed_(destroyed), reenter_(reenter) {}
    ~Tracked() override
    {
        ++*destroyed_;
        // The count has already fallen to zero here, so this Release reaches zero a second time
        // and must not start another delete.
        if (reenter_) {
            // A destructor that briefly takes and drops a reference to itself.
            AddRef();
            lastRelease = Release();
        }
    }
    int* destroyed_;
    bool reenter_;
    uint32_t lastRelease = 99;
};

TEST(PlinthReference, ReleaseOfLastReferenceDestroysOnceAndAnswersZero)
{
    for (bool reenter : {false, true}) {
        int destroyed = 0;
        auto* object = new Tracked(&destroyed, reenter);
        // A new object starts with no reference: the first AddRef answers 1, and the object ends
        // with the Release that matches it.
        EXPECT_EQ(object->AddRef(), 1u);
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->Release(), 1u);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(object->Release(), 0u);
        EXPECT_EQ(destroyed, 1) << "reenter=" << reenter;
    }
}

TEST(PlinthReference, RefObjCountsCopiesAssignmentsAndSelfAssignment)
{
    int destroyed = 0;
    auto* raw = new Tracked(&destroyed);
    {
        CRefObj<Tracked> a(raw);
        CRefObj<Tracked> b = a;
        a = a;
        a = raw; // same object through a raw pointer
        // a and b hold one reference each, and neither assignment to a changed that, so this extra
        // one must be the third. The Release below brings the count back to 2.
        EXPECT_EQ(raw->AddRef(), 3u);
        raw->Release();
        b = nullptr;
        EXPECT_EQ(destroyed, 0);
        // With b cleared, a holds the last reference. Moving hands it over without a count change,
        // so a is empty and the end of the scope releases exactly once.
        CRefObj<Tracked> moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(moved.get(), raw);
    }
    EXPECT_EQ(destroyed, 1);
}

// An outer object owning an aggregated inner object through its internal reference.
struct Outer;
// AddRef and Release called on this object by a client count on the outer object, which is why a
// client of the inner one keeps both alive.
struct Inner final : CAggRef_T<IReference> {
    Inner(IReference* outer, int* destroyed) : CAggRef_T<IReference>(outer), destroyed_(destroyed) {}
    ~Inner() override { ++*destroyed_; }
    int* destroyed_;
};

struct Outer final : CReference {
    Outer(int* outerDestroyed, int* innerDestroyed) : destroyed_(outerDestroyed)
    {
        inner = new Inner(this, innerDestroyed);
        // The internal reference counts on the inner object itself. Holding the plain pointer here
        // would count on the outer one, which would then keep itself alive for good.
        hold = inner->internalRef();
    }
    ~Outer() override { ++*destroyed_; }
    int* destroyed_;
    // Plain pointer for access by the tests; the lifetime of the inner object hangs on hold.
    Inner* inner;
    CRefObj<IReference> hold;
};

TEST(PlinthReference, AggregatedClientKeepsOuterAlive)
{
    int outerDestroyed = 0, innerDestroyed = 0;
    auto* outer = new Outer(&outerDestroyed, &innerDestroyed);
    CRefObj<Outer> owner(outer);
    CRefObj<IReference> client(outer->inner);
    // The outer object now lives by the client's reference alone. Dropping that one destroys the
    // outer object, whose hold member then releases the inner one, so both counters reach 1.
    owner = nullptr;
    EXPECT_EQ(outerDestroyed, 0) << "a client of the inner object holds the outer one";
    client = nullptr;
    EXPECT_EQ(outerDestroyed, 1);
    EXPECT_EQ(innerDestroyed, 1);
}

TEST(PlinthReference, OuterDeathTakesUnheldInnerAlong)
{
    int outerDestroyed = 0, innerDestroyed = 0;
    {
        CRefObj<Outer> owner(new Outer(&outerDestroyed, &innerDestroyed));
    }
    EXPECT_EQ(outerDestroyed, 1);
    EXPECT_EQ(innerDestroyed, 1);
}

// A stream that keeps attached objects and one handler, as the network library's streams do.
struct FakeHandler {
    virtual ~FakeHandler() = default;
    virtual std::string onEvent(int event) = 0;
};

struct FakeStream final : CReference {
    explicit FakeStream(int* destroyed) : destroyed_(destroyed) {}
    ~FakeStream() override
    {
        // Attached objects are released while the other members of the stream still exist, and
        // before the destruction is counted.
        attached.clear();
        ++*destroyed_;
    }
    void AttachObject(IReference* object) { attached.emplace_back(object); }
    // Answers the replaced handler so that a new one can chain to it. The stream owns neither of
    // them.
    FakeHandler* SetHandler(FakeHandler* h)
    {
        FakeHandler* old = handler;
        handler = h;
        return old;
    }
    std::vector<CRefObj<IReference>> attached;
    FakeHandler* handler = nullptr;
    int* destroyed_;
};

struct BaseHandler final : FakeHandler {
    std::string onEvent(int event) override { return "base:" + std::to_string(event); }
};

// Leaves AddRef and Release unimplemented, so it cannot be created by itself; a class derived from
// it has to supply the counting.
struct Decorating : virtual IReference, FakeHandler {
    using stream_type = FakeStream;
    using handler_type = FakeHandler;
    explicit Decorating(FakeStream* s) : stream(s) {}
    ~Decorating() override { ++destroyedCount; }
    void SetPreviousHandler(FakeHandler* h) { previous = h; }
    // Event 1 is answered here and any other goes down the chain, so previous must be set before
    // such an event arrives.
    std::string onEvent(int event) override { return event == 1 ? "mine" : previous->onEvent(event); }
    FakeStream* stream;
    FakeHandler* previous = nullptr;
    // Static because the constructor takes just the stream and has no place for a counter pointer.
    // The test sets it to zero first, since the value outlives a single run.
    static inline int destroyedCount = 0;
};

TEST(PlinthReference, StreamDecoratorChainsHandlerAndSharesLifetime)
{
    Decorating::destroyedCount = 0;
    int streamDestroyed = 0;
    // Declared before the stream reference, so the handler outlives the stream that points to it.
    BaseHandler base;
    auto* stream = new FakeStream(&streamDestroyed);
    CRefObj<FakeStream> streamRef(stream);
    // Must come before the decorator is made: the handler found at that moment is the one that
    // event 2 is passed on to.
    stream->SetHandler(&base);

    CRefObj<IReference> client;
    {
        StreamDecorator_T<Decorating> decorator(stream);
        ASSERT_NE(decorator.handler(), nullptr);
        EXPECT_EQ(stream->handler->onEvent(1), "mine");
        EXPECT_EQ(stream->handler->onEvent(2), "base:2");
        // Taken before the decorator leaves its scope; from then on this reference has to keep the
        // handler and, through it, the stream.
        client = static_cast<IReference*>(decorator.handler());
    }
    streamRef = nullptr;
    EXPECT_EQ(streamDestroyed, 0) << "the client of the handler keeps the stream";
    client = nullptr;
    EXPECT_EQ(streamDestroyed, 1);
    EXPECT_EQ(Decorating::destroyedCount, 1);
}

TEST(PlinthReference, StreamDecoratorOverNullStreamHoldsNothing)
{
    StreamDecorator_T<Decorating> decorator(nullptr);
    EXPECT_EQ(decorator.handler(), nullptr);
    EXPECT_EQ(decorator.stream(), nullptr);
}

TEST(PlinthThreadSafty, EnterIsReentrantForOwnerAndRefusesOthers)
{
    IThreadSaftyImpl marker;
    EXPECT_TRUE(marker.Enter(7));
    EXPECT_TRUE(marker.Enter(7));
    EXPECT_FALSE(marker.Enter(8));
    EXPECT_EQ(marker.GetOwner(), 7u);
    // Two Enter calls by 7 need two Leave calls: the depth goes from 2 to 1, where 8 is still
    // refused, and then to 0, where 8 can take over.
    marker.Leave();
    EXPECT_FALSE(marker.Enter(8)) << "still held once";
    marker.Leave();
    EXPECT_EQ(marker.depth(), 0);
    EXPECT_TRUE(marker.Enter(8));
    EXPECT_EQ(marker.GetOwner(), 8u);
}

struct Target {
    // Stores the bare pointer on purpose of lifetime checks: the target holds no reference, so
    // after the call the task alone can keep the object alive.
    void take(CRefObj<Tracked> object) { seen.push_back(object.get()); }
    bool pair(std::string a, std::string b)
    {
        joined += a + "=" + b;
        return true;
    }
    std::vector<Tracked*> seen;
    std::string joined;
};

TEST(PlinthTask, TaskRunsBoundCallAndHoldsArgumentsUntilDestroyed)
{
    int destroyed = 0;
    Target target;
    {
        CRefObj<ITask> task;
        {
            CRefObj<Tracked> argument(new Tracked(&destroyed));
            // The local reference ends with this scope, so from here the object lives by the copy
            // bound into the task.
            task = create_task(&Target::take, &target, argument);
        }
        task->Run();
        // A second run must see the same argument, so the first one may not move it out of the
        // task.
        task->Run();
        ASSERT_EQ(target.seen.size(), 2u);
        EXPECT_EQ(destroyed, 0) << "the task keeps its argument after Run";
        task->Notify();
        EXPECT_NE(task->GetThreadSafty(), nullptr);
    }
    EXPECT_EQ(destroyed, 1);

    CRefObj<ITask> two(create_task(&Target::pair, &target, std::string("event"), std::string("{}")));
    two->Run();
    EXPECT_EQ(target.joined, "event={}");
}

} // namespace
