#pragma once

#include "channel_exceptions.h"
#include "standard_codec.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QObject;

namespace vn::toolkit {

class BinaryReply;

// The handler's side of one method call: answer once, from any thread, now or later. Copies share
// the answer; answers after the first are ignored. A value the codec cannot carry turns into an
// error answer with code "codec_error". Dropping every copy unanswered answers "not implemented".
class MethodResult {
 public:
  explicit MethodResult(const BinaryReply& reply);

  void success(const QVariant& result = {}) const;
  void error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
  void notImplemented() const;

 private:
  std::shared_ptr<BinaryReply> _reply;
};

// Called with the decoded call; an exception it throws becomes an error answer with code "error".
using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;

// A named method channel. The caller side awaits invokeMethod(); the native side registers a
// handler under the same name (ChannelRegistry holds it, process-wide).
class MethodChannel {
 public:
  explicit MethodChannel(QString name) : _name(std::move(name)) {}
  const QString& name() const { return _name; }

  // The handler's value on success; throws PlatformException for an error answer,
  // MissingPluginException when no handler is set or it does not implement the method, and
  // CodecError when `arguments` holds a value the codec cannot carry. Safe to call on a temporary
  // channel object: nothing of it is used after the call returns the task.
  QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;

  // Native side. See ChannelRegistry::setHandler for `context`; an empty handler removes it.
  void setMethodCallHandler(MethodCallHandler handler, QObject* context = nullptr) const;

 private:
  QString _name;
};

}  // namespace vn::toolkit
