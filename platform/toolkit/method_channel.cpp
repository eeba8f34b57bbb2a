/*
 * Carries method calls over the binary channels of ChannelRegistry. The calling side encodes the
 * method and arguments, awaits the answer bytes and decodes them into a value or an exception. The
 * handling side wraps the user's handler in a binary one that decodes the call, hands over a
 * MethodResult and turns exceptions into error answers. Both sides meet only through the channel
 * name and StandardCodec.
 */
#include "method_channel.h"

#include "channel_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace method_channel_detail {

// Takes everything by value: the channel object may be a temporary.
QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant arguments) {
  // A CodecError thrown here is held by the task and reaches the caller when it awaits.
  QByteArray call = StandardCodec::encodeMethodCall(MethodCall{method, std::move(arguments)});
  // Awaited as a local: GCC 12 mishandles temporaries inside a co_await expression.
  QCoro::Task<std::optional<QByteArray>> pending =
      ChannelRegistry::instance().send(channel, std::move(call));
  const std::optional<QByteArray> answer = co_await pending;
  // No bytes at all means nobody implemented the call, which differs from an encoded null result.
  if (!answer) {
    throw MissingPluginException(
        u"No implementation found for method %1 on channel %2"_s.arg(method, channel));
  }
  co_return StandardCodec::decodeEnvelope(*answer);
}

}  // namespace method_channel_detail

MethodResult::MethodResult(const BinaryReply& reply)
    : _reply(std::make_shared<BinaryReply>(reply)) {}

void MethodResult::success(const QVariant& result) const {
  QByteArray envelope;
  try {
    // Encoded before replying, so a value that fails to encode can still be replaced by an error
    // while the call is unanswered.
    envelope = StandardCodec::encodeSuccessEnvelope(result);
  } catch (const CodecError& e) {
    envelope = StandardCodec::encodeErrorEnvelope(u"codec_error"_s, e.message(), {});
  }
  _reply->reply(std::move(envelope));
}

void MethodResult::error(const QString& code, const QString& message, const QVariant& details) const {
  QByteArray envelope;
  try {
    envelope = StandardCodec::encodeErrorEnvelope(code, message, details);
  } catch (const CodecError& e) {
    // The details are the part given up here; the code and the original message still reach the
    // caller.
    envelope = StandardCodec::encodeErrorEnvelope(code, message + u" (details dropped: "_s +
                                                            e.message() + u")"_s,
                                                  {});
  }
  _reply->reply(std::move(envelope));
}

void MethodResult::notImplemented() const {
  _reply->notImplemented();
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const {
  return method_channel_detail::invoke(_name, std::move(method), std::move(arguments));
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler, QObject* context) const {
  // Checked before wrapping, because a lambda around an empty handler would no longer count as
  // empty and would stay registered.
  if (!handler) {
    ChannelRegistry::instance().setHandler(_name, {}, context);
    return;
  }
  ChannelRegistry::instance().setHandler(
      _name,
      [handler = std::move(handler)](const QByteArray& message, BinaryReply reply) {
        const MethodResult result(reply);
        MethodCall call;
        try {
          call = StandardCodec::decodeMethodCall(message);
        } catch (const CodecError& e) {
          result.error(u"codec_error"_s, e.message());
          return;
        }
        try {
          // If the handler answers and then throws, the error sent below is ignored, as the first
          // answer counts.
          handler(call, result);
        } catch (const PlatformException& e) {
          // Caught ahead of the general cases to keep the handler's own code and details.
          result.error(e.code(), e.message(), e.details());
        } catch (const std::exception& e) {
          result.error(u"error"_s, QString::fromUtf8(e.what()));
        } catch (...) {
          result.error(u"error"_s, u"unknown exception"_s);
        }
      },
      context);
}

}  // namespace vn::toolkit
