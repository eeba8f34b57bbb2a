#pragma once

#include <QtCore/QtGlobal>

// What one answer may cost, whatever the server sends: its body (as decoded, after any
// compression) and its time from the first byte out to the last byte in. The time-outs between
// bytes are the option's; these bound the call as a whole.
namespace vn::http {

// Any answer of a kind not named below; the back end's other answers are a few hundred KB.
constexpr qint64 kDefaultAnswerMaxBytes = 8 * 1024 * 1024;

// An account's host list (and its group and search pages) for 100,000 hosts, each record at
// most 1,600 bytes of JSON.
constexpr qint64 kHostListMaxHosts = 100'000;
constexpr qint64 kHostRecordMaxBytes = 1'600;
constexpr qint64 kHostListAnswerMaxBytes = kHostListMaxHosts * kHostRecordMaxBytes;

// Headers and body of an answer, from the start of the call.
constexpr qint64 kDefaultDeadlineMs = 60'000;
constexpr qint64 kHostListDeadlineMs = 120'000;

// Bodies from this size on are decoded on a worker thread, so the UI keeps answering.
constexpr qint64 kDecodeOffThreadBytes = 256 * 1024;

}  // namespace vn::http
