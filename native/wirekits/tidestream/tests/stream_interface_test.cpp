// The stream facade's defaults and the attached-object list.

#include "test_support.h"

#include "tidestream/property_list.h"
#include "tidestream/stream_interface_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tidestream {
namespace {

// A stream whose accessors all answer none.
class HollowStream final : public IBaseStream, public plinth::CReference {
public:
    // The facade's calls work through these parts. With each part null, a call can only return its
    // own fallback value.
    IUserDataImpl* GetUserDataImpl() override { return nullptr; }
    IHandlerImpl* GetHandlerImpl() override { return nullptr; }
    IPropertyList* GetPropertyList() override { return nullptr; }
    IIOOperatorImpl* GetIOOperatorImpl() override { return nullptr; }
    IStatusImpl* GetStatusImpl() override { return nullptr; }
    plinth::IThreadSafty* GetThreadSafty() override { return nullptr; }
    bool SetThreadSafty(plinth::IThreadSafty*) override { return false; }
};

// A proxy over no inner stream at all.
class ProxyOverNothing final : public CStreamInterfaceProxy, public plinth::CReference {
public:
    // Reaches the same state by another route: here the parts would come from the inner stream,
    // and there is none.
    ProxyOverNothing() : CStreamInterfaceProxy(nullptr) {}
};

// Takes the interface, so both kinds of stream must give exactly the same answers.
void expectDefaults(IBaseStream& stream)
{
    int byte = 0;
    EXPECT_EQ(stream.Send(nullptr, 4, kNoTimeout), 0u);
    EXPECT_EQ(stream.Receive(nullptr, 4, kNoTimeout), 0u);
    EXPECT_EQ(stream.Peek(nullptr, 4, kNoTimeout), 0u);
    EXPECT_EQ(stream.SendVector(nullptr, 0, kNoTimeout), 0u);
    EXPECT_FALSE(stream.Close(0));
    // The argument is a real address, so the null result cannot be an echo of what was passed in.
    EXPECT_EQ(stream.SetUserData(&byte), nullptr);
    EXPECT_EQ(stream.GetUserData(), nullptr);
    EXPECT_FALSE(stream.IsConnected());
    EXPECT_FALSE(stream.IsClosed());
    EXPECT_FALSE(stream.IsEstablished());
    EXPECT_EQ(stream.GetSide(), 2u);
    EXPECT_EQ(stream.GetLocalAddress(), "");
    EXPECT_EQ(stream.GetPeerAddress(), "");
    EXPECT_FALSE(stream.AddProperty(nullptr));
    EXPECT_FALSE(stream.RemoveProperty(nullptr));
    EXPECT_FALSE(stream.ClearProperties());
    test::EventRecorder handler;
    // The handler is not kept, as the null from GetHandler confirms, so it may be a local object.
    EXPECT_EQ(stream.SetHandler(&handler), nullptr);
    EXPECT_EQ(stream.GetHandler(), nullptr);
    EXPECT_EQ(stream.GetThreadSafty(), nullptr);
    EXPECT_FALSE(stream.SetThreadSafty(nullptr));
}

TEST(TidestreamStreamFacade, AccessorsWithoutPartsGiveTheDefaults)
{
    plinth::CRefObj<HollowStream> hollow(new HollowStream());
    expectDefaults(*hollow);
    plinth::CRefObj<ProxyOverNothing> proxy(new ProxyOverNothing());
    expectDefaults(*proxy);
}

// Counts its live references and notes its destruction in a journal.
class Tracked final : public plinth::CReference {
public:
    Tracked(int tag, std::vector<int>* journal) : tag_(tag), journal_(journal) {}
    // Release returns the count that is left, so a matching AddRef before it reads the count
    // without changing it: two holders go to 3 and back to 2. The caller must hold a reference
    // itself, or the Release would destroy the object.
    uint32_t refs()
    {
        AddRef();
        return Release();
    }

private:
    // Private, so an object can only end through its last Release and never as a local variable.
    ~Tracked() override { journal_->push_back(tag_); }
    int tag_;
    std::vector<int>* journal_;
};

TEST(TidestreamPropertyList, AddHoldsRemoveReleasesOnceAndClearReleasesInOrder)
{
    // Declared before the references, so it outlives them: the stranger still writes its tag here
    // when the test ends.
    std::vector<int> died;
    IPropertyList_Impl list;
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_FALSE(list.Remove(nullptr));

    plinth::CRefObj<Tracked> a(new Tracked(1, &died));
    plinth::CRefObj<Tracked> b(new Tracked(2, &died));
    plinth::CRefObj<Tracked> stranger(new Tracked(9, &died));
    ASSERT_TRUE(list.Add(a.get()));
    ASSERT_TRUE(list.Add(b.get()));
    // One reference from the local variable and one from the list.
    EXPECT_EQ(a->refs(), 2u);

    EXPECT_FALSE(list.Remove(stranger.get()));
    EXPECT_TRUE(list.Remove(a.get()));
    EXPECT_FALSE(list.Remove(a.get())); // the second remove releases nothing
    EXPECT_EQ(a->refs(), 1u);

    // The list now holds b and then a, so clearing it must note 2 before 1.
    ASSERT_TRUE(list.Add(a.get())); // after b now
    a = nullptr;
    b = nullptr;
    EXPECT_TRUE(died.empty()); // the list keeps both alive
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(died, (std::vector<int>{2, 1}));

    // An emptied list takes new objects again and releases them when it dies.
    {
        IPropertyList_Impl again;
        again.Add(stranger.get());
        again.Clear();
        again.Add(stranger.get());
        // Two and not three: the clear gave up the reference from the first add.
        EXPECT_EQ(stranger->refs(), 2u);
    }
    EXPECT_EQ(stranger->refs(), 1u);
}

} // namespace
} // namespace tidestream
