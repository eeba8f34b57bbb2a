/*
 * Checks signal delivery when links change: a receiver that disconnects during an emission, either
 * side dying first, and a receiver being copied. Receivers append to a log owned by the test, so
 * the log shows who was called and in which order.
 */
#include "plinth/signal_slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace plinth;

namespace {

using Signal = signal3<int, int, std::string>;

struct Receiver : has_slots<> {
    Receiver(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    Receiver(const Receiver&) = default;
    void onEvent(int a, int b, std::string text)
    {
        log_->push_back(name_ + ":" + std::to_string(a + b) + text);
        // Runs inside emit, so the signal has to survive losing the current connection while it
        // walks its list.
        if (signal && disconnectSelf)
            signal->disconnect(this);
    }
    std::vector<std::string>* log_;
    std::string name_;
    Signal* signal = nullptr;
    bool disconnectSelf = false;
};

TEST(PlinthSignal, EmitsInOrderAndReceiverMayDisconnectItself)
{
    std::vector<std::string> log;
    Signal signal;
    Receiver first(&log, "first"), second(&log, "second");
    first.signal = &signal;
    first.disconnectSelf = true;
    signal.connect(&first, &Receiver::onEvent);
    signal.connect(&second, &Receiver::onEvent);
    // The first receiver logs 1 + 2 = 3 and then removes itself, yet the second must still be
    // reached. The next emission finds just the second, which logs 3 + 4 = 7.
    signal.emit(1, 2, "!");
    signal.emit(3, 4, "?");
    EXPECT_EQ(log, std::vector<std::string>({"first:3!", "second:3!", "second:7?"}));
}

TEST(PlinthSignal, DyingReceiverOrSignalCutsTheLink)
{
    std::vector<std::string> log;
    // Held by pointer so that the test can end the signal while a receiver is still alive.
    auto signal = std::make_unique<Signal>();
    {
        Receiver shortLived(&log, "short");
        signal->connect(&shortLived, &Receiver::onEvent);
    }
    signal->emit(0, 0, "");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(signal->is_empty());

    Receiver receiver(&log, "r");
    signal->connect(&receiver, &Receiver::onEvent);
    signal.reset(); // the receiver is told; its own end must not touch the dead signal
    SUCCEED();
}

TEST(PlinthSignal, CopiedReceiverGetsItsOwnConnections)
{
    std::vector<std::string> log;
    Signal signal;
    Receiver original(&log, "r");
    signal.connect(&original, &Receiver::onEvent);
    {
        // Copying the receiver also connects the copy. Both write to the same log, so one emission
        // gives two entries, and after the copy dies it gives one.
        Receiver copy(original);
        signal.emit(1, 1, "");
        EXPECT_EQ(log.size(), 2u);
    }
    log.clear();
    signal.emit(1, 1, "");
    EXPECT_EQ(log, std::vector<std::string>({"r:2"}));
}

} // namespace
