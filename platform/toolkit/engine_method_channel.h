#pragma once

#include "method_channel.h"

namespace vn::toolkit {

// The engine's end of a named channel, for channels on which the native side calls into the engine.
// Such a channel may carry calls both ways under one name (the engine asks the native side too), so
// the engine's handler has a registry slot of its own, apart from the native side's.
class EngineMethodChannel {
 public:
  explicit EngineMethodChannel(QString name) : _name(std::move(name)) {}
  const QString& name() const { return _name; }

  // The native side's call into the engine; the same answers and errors as MethodChannel's.
  QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;
  // The engine's handler; an empty handler removes it.
  void setMethodCallHandler(MethodCallHandler handler, QObject* context = nullptr) const;
  bool hasHandler() const;

 private:
  MethodChannel slot() const;

  QString _name;
};

}  // namespace vn::toolkit
