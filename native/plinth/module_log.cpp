#include "plinth/module_log.h"

#include "plinth/crt_section.h"

#include <cstdarg>
#include <cstdio>

namespace plinth {

namespace {

constexpr std::size_t kLogBufferSize = 4096;

struct LogSinkState {
    CCrtSection lock; // re-entrant, so a sink may log itself
    log_sink_fn sink = nullptr;
};

LogSinkState& sinkState()
{
    static LogSinkState state;
    return state;
}

} // namespace

log_sink_fn set_log_sink(log_sink_fn sink)
{
    auto& state = sinkState();
    CAutoLock guard(state.lock);
    log_sink_fn old = state.sink;
    state.sink = sink;
    return old;
}

void log_line(uint32_t level, const char* text)
{
    auto& state = sinkState();
    CAutoLock guard(state.lock);
    if (state.sink) {
        state.sink(level, text ? text : "");
        return;
    }
    write_stdout_line(text);
}

void write_stdout_line(const char* text)
{
    // Another thread's output between the text and its line end would
    // splice two lines into one.
    ::flockfile(stdout);
    std::fputs(text ? text : "", stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    ::funlockfile(stdout);
}

void module_log(uint32_t level, const char* format, ...)
{
    // On the stack: the call paths log several lines per request, and a heap
    // block per line showed in their profiles. vsnprintf always terminates.
    char buffer[kLogBufferSize];
    buffer[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, kLogBufferSize, format, args);
        va_end(args);
    }
    log_line(level, buffer);
}

} // namespace plinth
