#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <limits>
#include <optional>

#include "cbor_frame.h"

namespace vn::toolkit {

// Numbers that arrive from another engine are checked before they become integers: converting a
// double that is NaN or out of range (as QCborValue::toInteger does) is undefined behaviour.

// A whole number held as a CBOR integer, or as a double without a fraction, within [min, max].
std::optional<qint64> integerIn(const QCborValue& value, qint64 min = std::numeric_limits<qint64>::min(),
                                qint64 max = std::numeric_limits<qint64>::max());

// Coordinates and sizes of window operations: a number within this many pixels of 0, so that sums
// of two stay inside `int`.
constexpr int kMaxWindowPixels = 1 << 24;
// A coordinate or size cut to whole pixels. Absent or not a number reads as 0, as before; a number
// that is NaN, infinite or beyond kMaxWindowPixels gives nothing.
std::optional<int> pixelsIn(const QCborValue& value);

// One step of reading a connection.
struct EnvelopeRead {
  enum class Status {
    incomplete,  // the next frame has not fully arrived
    envelope,    // `envelope` is fit to handle
    refused,     // a whole frame was dropped; the connection goes on
    broken,      // framing fault or a frame that is no envelope; the connection must close
  };
  Status status = Status::incomplete;
  QCborMap envelope;
  // Why a frame was refused or the connection broke; never a value taken from the frame.
  QString reason;
};

// The next envelope out of `reader`: a CBOR map with a text "k". A frame whose call id "c"
// (required in call, host, op and reply), window ids "t", "f", "w", "from", or host-request
// arguments (window id, parent, sizes) are not numbers in range is refused. Works on any bytes
// appended to the reader, which is how a fuzzing harness drives it.
EnvelopeRead readEnvelope(CborFrameReader& reader);

}  // namespace vn::toolkit
