/*
 * Drives the port through the C interface and through NativePort::post, from one or more threads,
 * and checks what reaches the handler on the thread that runs the event loop. A post copies the
 * message before it returns and only queues it; delivery happens when the loop runs. A post that
 * returns true can therefore still be dropped if the port closes first. The drop counter, which
 * stays readable by id after the port is gone, covers messages refused after the close as well as
 * those discarded by it.
 */
#include "native_port.h"
#include "wait_until.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace vn::toolkit {
namespace {

using vn::test::waitUntil;

// Posts what a native library would: [thread, sequence, text, bytes, double, bool, null, [sequence]]
// with every buffer on the stack and reused right after post returns.
void postLikeNative(const VnNativeApi* api, VnPortId port, int thread, int count) {
  for (int seq = 0; seq < count; ++seq) {
    const std::string text = "t" + std::to_string(thread) + "-" + std::to_string(seq) + " \xc3\xa9";
    // The zero in the middle shows that the length counts and not a terminator; the last byte is
    // the low byte of seq, so 300 gives 44.
    std::array<unsigned char, 4> bytes{static_cast<unsigned char>(thread), 0x00, 0xff,
                                       static_cast<unsigned char>(seq & 0xff)};
    VnValue nestedSeq = vn_value_int64(seq);
    VnValue* nestedItems[] = {&nestedSeq};
    VnValue items[] = {vn_value_int64(thread),
                       vn_value_int64(seq),
                       vn_value_string(text.c_str()),
                       vn_value_bytes(bytes.data(), bytes.size()),
                       vn_value_double(seq + 0.5),
                       vn_value_bool(seq % 2 == 0),
                       vn_value_null(),
                       vn_value_array(nestedItems, 1)};
    // An array value holds pointers to its elements, so items and this table both have to live
    // until post returns.
    VnValue* pointers[std::size(items)];
    for (size_t i = 0; i < std::size(items); ++i) {
      pointers[i] = &items[i];
    }
    const VnValue message = vn_value_array(pointers, std::size(items));
    // A failed ASSERT leaves only this function: the poster stops early and the receiver's wait
    // then runs out.
    ASSERT_TRUE(api->post(port, &message));
    bytes.fill(0xee);  // the port must have copied them already
  }
}

TEST(NativePortTest, MessagesFromFourThreadsArriveOnTheLoopThreadInPostingOrderIntact) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2500;
  const VnNativeApi* api = nullptr;
  ASSERT_EQ(vn_native_api_init(nativeApiData(), &api), VN_NATIVE_API_OK);

  NativePort port;
  // The sequence number due from each thread. It needs no lock, since the handler runs on the loop
  // thread and the posters never touch it.
  std::vector<int> nextSeq(kThreads, 0);
  int received = 0;
  bool allOnLoopThread = true;
  QThread* const loopThread = QThread::currentThread();
  port.setHandler([&](const QVariantList& m) {
    allOnLoopThread = allOnLoopThread && QThread::currentThread() == loopThread;
    ASSERT_EQ(m.size(), 8);
    const int thread = static_cast<int>(m[0].toLongLong());
    const int seq = static_cast<int>(m[1].toLongLong());
    ASSERT_GE(thread, 0);
    ASSERT_LT(thread, kThreads);
    EXPECT_EQ(seq, nextSeq[thread]) << "thread " << thread;
    nextSeq[thread] = seq + 1;
    EXPECT_EQ(m[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(m[2].toString(),
              QStringLiteral("t%1-%2 \u00e9").arg(thread).arg(seq));
    EXPECT_EQ(m[3].typeId(), QMetaType::QByteArray);
    QByteArray expectedBytes(4, '\0');
    expectedBytes[0] = char(thread);
    expectedBytes[2] = char(0xff);
    expectedBytes[3] = char(seq & 0xff);
    EXPECT_EQ(m[3].toByteArray(), expectedBytes);
    EXPECT_DOUBLE_EQ(m[4].toDouble(), seq + 0.5);
    EXPECT_EQ(m[5].typeId(), QMetaType::Bool);
    EXPECT_EQ(m[5].toBool(), seq % 2 == 0);
    EXPECT_FALSE(m[6].isValid());
    EXPECT_EQ(m[7].toList(), QVariantList{QVariant::fromValue(qint64(seq))});
    ++received;
  });

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([api, id = port.id(), t] { postLikeNative(api, id, t, kPerThread); });
  }
  // Keeps the result instead of asserting at once: returning before the joins would destroy
  // joinable threads and terminate the process.
  const bool done = waitUntil([&] { return received == kThreads * kPerThread; });
  for (auto& poster : posters) {
    poster.join();
  }
  ASSERT_TRUE(done) << "received " << received;
  EXPECT_TRUE(allOnLoopThread);
  EXPECT_EQ(port.droppedCount(), 0u);
}

TEST(NativePortTest, PostsAfterCloseAreRefusedAndCountedAlsoOnceThePortIsGone) {
  auto port = std::make_unique<NativePort>();
  const qint64 id = port->id();
  int delivered = 0;
  port->setHandler([&](const QVariantList&) { ++delivered; });

  ASSERT_TRUE(NativePort::post(id, {1}));
  ASSERT_TRUE(waitUntil([&] { return delivered == 1; }));

  port->close();
  EXPECT_FALSE(port->isOpen());
  VnValue item = vn_value_int64(7);
  VnValue* items[] = {&item};
  const VnValue message = vn_value_array(items, 1);
  EXPECT_FALSE(nativeApi()->post(id, &message));
  EXPECT_FALSE(NativePort::post(id, {2}));
  EXPECT_EQ(port->droppedCount(), 2u);

  port.reset();
  EXPECT_FALSE(nativeApi()->post(id, &message));
  // Two posts refused while the port was closed and one after its destruction make three.
  EXPECT_EQ(NativePort::droppedCountOf(id), 3u);
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 1);
}

TEST(NativePortTest, CloseDiscardsQueuedMessagesAndCountsThem) {
  NativePort port;
  int delivered = 0;
  port.setHandler([&](const QVariantList&) { ++delivered; });
  for (int i = 0; i < 5; ++i) {
    // No event loop runs between these posts and close, so all five are still queued when the port
    // closes.
    ASSERT_TRUE(NativePort::post(port.id(), {i}));
  }
  port.close();
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(port.droppedCount(), 5u);
}

TEST(NativePortTest, PortDestroyedByItsOwnHandlerStopsDeliveryWithoutCrash) {
  auto* port = new NativePort();
  const qint64 id = port->id();
  int delivered = 0;
  port->setHandler([&](const QVariantList&) {
    // The count goes first: after the delete, the handler must not rely on the port or on its own
    // captures.
    ++delivered;
    delete port;
  });
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(NativePort::post(id, {i}));
  }
  ASSERT_TRUE(waitUntil([&] { return delivered == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 1);
  // Three posted, one delivered: the two left in the queue count as dropped.
  EXPECT_EQ(NativePort::droppedCountOf(id), 2u);
}

TEST(NativePortTest, MalformedNativeMessagesAreRefusedAndNothingIsDelivered) {
  NativePort port;
  int delivered = 0;
  port.setHandler([&](const QVariantList&) { ++delivered; });

  VnValue badTag = vn_value_null();
  badTag.type = 42;
  badTag.value.as_int64 = 0;
  const VnValue nullText = vn_value_string(nullptr);
  const VnValue negativeBytes = vn_value_bytes("x", -1);
  const VnValue nullBytes = vn_value_bytes(nullptr, 3);
  const VnValue badElementType = vn_value_typed_data(99, "abcd", 1);
  VnValue* nullElement[] = {nullptr};
  const VnValue arrayWithNull = vn_value_array(nullElement, 1);
  const VnValue nullItems = vn_value_array(nullptr, 2);

  struct Case {
    const char* what;
    const VnValue* message;
  };
  // These two are wrong at the top level; the loop below puts each bad value inside a one-element
  // array instead.
  std::vector<Case> cases = {{"null message", nullptr}, {"not an array", &badTag}};
  std::vector<std::unique_ptr<VnValue>> wrappers;
  // Each wrapper array points at its slot, so slots are separate heap objects whose addresses
  // survive the vector's growth.
  std::vector<std::unique_ptr<VnValue*>> slots;
  for (const VnValue* inner : std::initializer_list<const VnValue*>{&badTag, &nullText, &negativeBytes, &nullBytes, &badElementType,
                               &arrayWithNull, &nullItems}) {
    slots.push_back(std::make_unique<VnValue*>(const_cast<VnValue*>(inner)));
    wrappers.push_back(std::make_unique<VnValue>(vn_value_array(slots.back().get(), 1)));
    cases.push_back({"element", wrappers.back().get()});
  }
  // One level deeper than allowed.
  std::vector<VnValue> chain(VN_NATIVE_API_MAX_DEPTH + 1);
  // The elements of chain and links point into each other, so both vectors get their full size
  // before the first address is taken.
  std::vector<VnValue*> links(chain.size());
  chain.back() = vn_value_int64(1);
  // The decrement happens in the loop condition, so i runs from size - 2 down to 0. The result is
  // VN_NATIVE_API_MAX_DEPTH nested arrays around one integer.
  for (size_t i = chain.size() - 1; i-- > 0;) {
    links[i] = &chain[i + 1];
    chain[i] = vn_value_array(&links[i], 1);
  }
  cases.push_back({"too deep", &chain[0]});

  for (const Case& c : cases) {
    EXPECT_FALSE(nativeApi()->post(port.id(), c.message)) << c.what;
  }
  EXPECT_FALSE(nativeApi()->post(0, wrappers.front().get())) << "port 0";
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
  EXPECT_TRUE(port.isOpen());
}

TEST(NativePortTest, TypedDataArrivesAsBytesOrNumberLists) {
  NativePort port;
  QVariantList got;
  port.setHandler([&](const QVariantList& m) { got = m; });

  const int8_t signedBytes[] = {-1, 2};
  const int32_t ints[] = {-5, 70000};
  // Too large for qint64, so this element has to arrive as an unsigned value to compare equal.
  const uint64_t big[] = {0xffffffffffffffffull};
  const float floats[] = {1.5f};
  // One spare byte in front can put the shorts on an odd address; memcpy is used because an
  // int16_t pointer may not be written through there.
  unsigned char unaligned[1 + sizeof(int16_t) * 2];
  const int16_t shorts[] = {-2, 300};
  std::memcpy(unaligned + 1, shorts, sizeof shorts);
  VnValue items[] = {vn_value_typed_data(VN_TYPED_DATA_INT8, signedBytes, 2),
                     vn_value_typed_data(VN_TYPED_DATA_INT32, ints, 2),
                     vn_value_typed_data(VN_TYPED_DATA_UINT64, big, 1),
                     vn_value_typed_data(VN_TYPED_DATA_FLOAT32, floats, 1),
                     vn_value_typed_data(VN_TYPED_DATA_INT16, unaligned + 1, 2),
                     vn_value_bytes(nullptr, 0)};
  VnValue* pointers[std::size(items)];
  for (size_t i = 0; i < std::size(items); ++i) {
    pointers[i] = &items[i];
  }
  const VnValue message = vn_value_array(pointers, std::size(items));
  ASSERT_TRUE(nativeApi()->post(port.id(), &message));
  ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));

  // Signed 8-bit data arrives as raw bytes, not as a number list: -1 is 0xff.
  EXPECT_EQ(got[0].toByteArray(), QByteArray("\xff\x02", 2));
  EXPECT_EQ(got[1].toList(), (QVariantList{qint64(-5), qint64(70000)}));
  EXPECT_EQ(got[2].toList().at(0).toULongLong(), 0xffffffffffffffffull);
  EXPECT_EQ(got[3].toList(), QVariantList{1.5});
  EXPECT_EQ(got[4].toList(), (QVariantList{qint64(-2), qint64(300)}));
  // A null pointer with length 0 is accepted and stays a byte array; it does not become a null
  // value.
  EXPECT_EQ(got[5].typeId(), QMetaType::QByteArray);
  EXPECT_TRUE(got[5].toByteArray().isEmpty());
}

TEST(NativePortTest, InitChecksTheDataPointer) {
  // A non-null start value that must not be dereferenced; it makes the reset to null on failure
  // visible.
  const VnNativeApi* api = reinterpret_cast<const VnNativeApi*>(1);
  EXPECT_EQ(vn_native_api_init(nullptr, &api), VN_NATIVE_API_NULL_DATA);
  EXPECT_EQ(api, nullptr);

  VnNativeApi future = *nativeApi();
  future.major_version = VN_NATIVE_API_MAJOR_VERSION + 1;
  EXPECT_EQ(vn_native_api_init(&future, &api), VN_NATIVE_API_VERSION_MISMATCH);
  VnNativeApi truncated = *nativeApi();
  // One byte short of the full struct is already refused, with the same code as a wrong major
  // version.
  truncated.size = sizeof(VnNativeApi) - 1;
  EXPECT_EQ(vn_native_api_init(&truncated, &api), VN_NATIVE_API_VERSION_MISMATCH);

  EXPECT_EQ(vn_native_api_init(nativeApiData(), &api), VN_NATIVE_API_OK);
  EXPECT_EQ(api, nativeApi());
}

TEST(NativePortTest, PortsGetDistinctNonZeroIdsAndSignalFollowsHandler) {
  NativePort a;
  NativePort b;
  EXPECT_NE(a.id(), 0);
  EXPECT_NE(a.id(), b.id());

  QStringList order;
  a.setHandler([&](const QVariantList&) { order << QStringLiteral("handler"); });
  QObject::connect(&a, &NativePort::messageReceived,
                   [&](const QVariantList& m) { order << m.value(0).toString(); });
  ASSERT_TRUE(PortSender(a.id()).post({QStringLiteral("signal")}));
  ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (QStringList{QStringLiteral("handler"), QStringLiteral("signal")}));
}

}  // namespace
}  // namespace vn::toolkit

extern "C" int vn_test_post_from_c(void* api_data, VnPortId port, int64_t header_address);

namespace vn::toolkit {
namespace {

TEST(NativePortTest, PlainCPosterReachesThePort) {
  NativePort port;
  std::vector<QVariantList> got;
  port.setHandler([&](const QVariantList& m) { got.push_back(m); });
  // The made-up address 0x1234 only has to come back as a number in the second message.
  ASSERT_EQ(vn_test_post_from_c(nativeApiData(), port.id(), 0x1234), 0);
  ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));

  const QByteArray header = got[0].at(0).toByteArray();
  ASSERT_EQ(header.size(), 48);
  EXPECT_EQ(header.at(0), 2);
  EXPECT_EQ(header.at(4), 7);
  EXPECT_EQ(got[0].at(1).toString(), QStringLiteral("payload"));
  EXPECT_EQ(got[1].at(0).typeId(), QMetaType::LongLong);
  EXPECT_EQ(got[1].at(0).toLongLong(), 0x1234);

  EXPECT_EQ(vn_test_post_from_c(nullptr, port.id(), 0), VN_NATIVE_API_NULL_DATA);
}

}  // namespace
}  // namespace vn::toolkit

namespace vn::toolkit {
namespace {

// Every post is either delivered or counted as dropped, however close() races the posters.
TEST(NativePortTest, CloseWhilePostersRunLosesNothingUncounted) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 5000;
  NativePort port;
  int delivered = 0;
  port.setHandler([&](const QVariantList&) {
    // Closes from inside a delivery, while posters may still be running; messages already queued
    // must not reach the handler afterwards, so the count stays at 1000.
    if (++delivered == 1000) {
      port.close();
    }
  });
  std::atomic<int> refused{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&refused, id = port.id()] {
      for (int i = 0; i < kPerThread; ++i) {
        if (!NativePort::post(id, {i})) {
          ++refused;
        }
      }
    });
  }
  const bool closed = waitUntil([&] { return !port.isOpen(); });
  for (auto& poster : posters) {
    poster.join();
  }
  ASSERT_TRUE(closed);
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 1000);
  // There are 20000 posts in all, so with 1000 delivered the counter has to show 19000.
  EXPECT_EQ(quint64(delivered) + port.droppedCount(), quint64(kThreads * kPerThread));
  // Refused posts are only part of the drops: if 18500 of the 19000 were refused, the other 500
  // had been accepted and were discarded by close.
  EXPECT_LE(quint64(refused.load()), port.droppedCount());
}

// A handler that waits in a nested event loop still sees the later messages, in order.
TEST(NativePortTest, NestedEventLoopInAHandlerKeepsTheOrder) {
  NativePort port;
  std::vector<qint64> entered;
  port.setHandler([&](const QVariantList& m) {
    entered.push_back(m.at(0).toLongLong());
    // Only the first call waits. The other four are delivered from inside its nested loop, so the
    // outer wait below finds the work done.
    if (entered.size() == 1) {
      EXPECT_TRUE(waitUntil([&] { return entered.size() == 5; }, 5000));
    }
  });
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(NativePort::post(port.id(), {i}));
  }
  ASSERT_TRUE(waitUntil([&] { return entered.size() == 5; }));
  EXPECT_EQ(entered, (std::vector<qint64>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace vn::toolkit
