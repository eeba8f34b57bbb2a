// Fuzz entry of the channels' standard codec: the input is read as a value, as a method call and
// as an answer envelope. Malformed bytes must end in CodecError (or, for an error envelope, the
// PlatformException it carries); whatever decodes must encode again, and that encoding must decode
// to a value that encodes to the same bytes.

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "channel_exceptions.h"
#include "standard_codec.h"

using vn::toolkit::CodecError;
using vn::toolkit::MethodCall;
using vn::toolkit::PlatformException;
using vn::toolkit::StandardCodec;

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "standard codec fuzz: %s\n", what);
    std::abort();
  }
}

void checkStable(const QVariant& value) {
  const QByteArray once = StandardCodec::encode(value);
  check(StandardCodec::encode(StandardCodec::decode(once)) == once, "a value that does not encode the same twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    checkStable(StandardCodec::decode(bytes));
  } catch (const CodecError&) {
  }
  try {
    const MethodCall call = StandardCodec::decodeMethodCall(bytes);
    const QByteArray once = StandardCodec::encodeMethodCall(call);
    const MethodCall again = StandardCodec::decodeMethodCall(once);
    check(again.method == call.method && StandardCodec::encodeMethodCall(again) == once,
          "a method call that does not encode the same twice");
  } catch (const CodecError&) {
  }
  try {
    checkStable(StandardCodec::decodeEnvelope(bytes));
  } catch (const CodecError&) {
  } catch (const PlatformException& error) {
    checkStable(error.details());
  }
  return 0;
}
