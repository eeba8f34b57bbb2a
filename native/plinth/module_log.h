#pragma once
// The loaded file's log sink: every log line of the library leaves through it.

#include <cstddef>
#include <cstdint>

namespace plinth {

// Levels: 1 information, 2 warning, 4 error, 8 debug.
using log_sink_fn = void (*)(uint32_t level, const char* text);

// One sink per loaded file; null removes it. Returns the previous sink.
log_sink_fn set_log_sink(log_sink_fn sink);

// Hands the line to the sink, or writes it and a line feed to standard
// output when none is installed. Calls into the sink never overlap.
void log_line(uint32_t level, const char* text);

// The text and a line feed on standard output as one unit, flushed: output
// of other threads never lands between the two.
void write_stdout_line(const char* text);

// printf-style; the text is cut to 4095 characters.
void module_log(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A text that may be long (a body, a whole request) is passed as "%.*s" with
// this width: the line comes out the same, and formatting stops where the
// cut would fall instead of walking megabytes.
constexpr std::size_t kLogTextLimit = 4095;
constexpr int log_width(std::size_t size)
{
    return static_cast<int>(size < kLogTextLimit ? size : kLogTextLimit);
}

} // namespace plinth
