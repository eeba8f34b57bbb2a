#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vn::toolkit {

namespace detail {
struct ReplyState;
}

// The answer slot of one binary channel message. Copies share the slot; it may be answered from
// any thread, the first answer wins and later ones are ignored. When the last copy goes away
// unanswered, the sender gets "not implemented", so a forgotten answer never hangs the caller.
class BinaryReply {
 public:
  explicit BinaryReply(std::shared_ptr<detail::ReplyState> state);

  void reply(QByteArray bytes) const;
  void notImplemented() const;
  bool isAnswered() const;

 private:
  std::shared_ptr<detail::ReplyState> _state;
};

using BinaryHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

// The process-wide registry of channel handlers by channel name. Method and event channels are
// built on it; the handler side is the native (plug-in) side.
class ChannelRegistry final {
 public:
  static ChannelRegistry& instance();

  // Sets the handler of `channel`, replacing an earlier one; an empty handler removes it. With a
  // context object the handler runs on the context's thread and is forgotten when the context is
  // destroyed; without one it runs on the sender's thread, inside send().
  void setHandler(const QString& channel, BinaryHandler handler, QObject* context = nullptr);
  bool hasHandler(const QString& channel) const;

  // Sends `message` to the handler of `channel`; the answer arrives on the calling thread, which
  // needs a running event loop when the handler answers from elsewhere. std::nullopt means no
  // handler or not implemented.
  QCoro::Task<std::optional<QByteArray>> send(QString channel, QByteArray message);

 private:
  ChannelRegistry() = default;
};

}  // namespace vn::toolkit
