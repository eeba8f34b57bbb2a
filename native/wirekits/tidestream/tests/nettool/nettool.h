#pragma once
// nettool: drives the network library from the command line. Log lines go to
// standard error as "<level> <text>"; stream events go to standard output as
// "<event>(<length>)" tokens on one line, and the closed event as
// "closed <reason>" on a line of its own.

#include "tidestream/ibase_stream.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace nettool {

struct Args {
    std::vector<std::string> positional; // after the verb
    std::map<std::string, std::string> options; // --name=value, or --flag with an empty value
    std::vector<std::pair<std::string, std::string>> all; // every option in order, repeats kept

    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = {}) const;
    // False when the option is present but not a decimal number.
    bool number(const std::string& name, uint64_t fallback, uint64_t& out) const;
};

// Writes events as they arrive and lets the verb wait for one.
class EventPrinter : public tidestream::IBaseStream::IBaseHandler {
public:
    uint8_t Handle(tidestream::IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;

    // Waits until one of the events was seen (true) or the time passed.
    bool waitFor(std::initializer_list<int32_t> events, int timeoutMs);
    bool seen(int32_t event) const;
    // Contents of the buffer of the last receive or peek completion.
    std::string lastData() const;
    std::chrono::steady_clock::time_point connectedAt() const;

    // Runs inside Handle after printing, on the delivering thread.
    std::function<void(tidestream::IBaseStream*, int32_t)> onEvent;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int32_t> seen_;
    std::string lastData_;
    std::chrono::steady_clock::time_point connectedAt_{};
};

// A line of its own on standard output (ends an open event line first).
void printLine(const std::string& text);
// Ends an open event line.
void endEventLine();

int runReactor(const Args& args);
int runConnect(const Args& args);
int runRecv(const Args& args);
int runKeepAlive(const Args& args);
int runTls(const Args& args);
int runProxy(const Args& args);
int runSysProxy(const Args& args);
int runResolve(const Args& args);
int runHostEnt(const Args& args);
int runParse(const Args& args);
int runEncode(const Args& args);
int runUrlParts(const Args& args);
int runCall(const Args& args);
int runOldCall(const Args& args);
int runLayers(const Args& args);

} // namespace nettool
