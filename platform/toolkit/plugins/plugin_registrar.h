#pragma once

// What a native plug-in library sees of the engine that loads it.
//
// A plug-in library is built on its own and loaded at run time, so it shares no code with the
// engine: every call it makes into the engine goes through the virtual interfaces below, whose
// implementations live in the engine's copy of the toolkit. The library needs QtCore for the
// channel values and nothing of the toolkit's static libraries.
//
// Threading: method calls, listen and cancel reach the plug-in on the engine's main thread, and
// the plug-in answers and sends events there. A sink or result may be used from another thread,
// but a plug-in that wants its events in order with its answers hands work to the main thread.

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

// The handle an engine passes to a plug-in's registration export.
using VnPluginRegistrarRef = struct VnPluginRegistrarOpaque*;

// Signature of a plug-in's registration export; the runner calls it once per engine.
using VnPluginRegisterFn = void (*)(VnPluginRegistrarRef registrar);

#define VN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace vn::toolkit::plugins {

// Base of every plug-in object the registrar keeps alive; only its destructor matters.
class Plugin {
 public:
  Plugin() = default;
  virtual ~Plugin() = default;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
};

// An error answer of a plug-in: code, message, details.
struct PluginError {
  QString code;
  QString message;
  QVariant details;
};

// The answer slot of one method call. Answer exactly once; dropping it unanswered answers
// "not implemented". Values must be standard codec values (null, bool, integers, double, text,
// bytes, lists, maps with text keys).
class PluginMethodResult {
 public:
  virtual ~PluginMethodResult() = default;
  virtual void success(const QVariant& result = {}) = 0;
  virtual void error(const QString& code, const QString& message = {}, const QVariant& details = {}) = 0;
  virtual void notImplemented() = 0;
};

// Where a stream's events go while its listener listens. Every call returns false once the
// listener is gone.
class PluginEventSink {
 public:
  virtual ~PluginEventSink() = default;
  virtual bool success(const QVariant& event) = 0;
  virtual bool error(const QString& code, const QString& message = {}, const QVariant& details = {}) = 0;
  virtual bool endOfStream() = 0;
};

using PluginMethodCallHandler = std::function<void(
    const QString& method, const QVariant& arguments, std::unique_ptr<PluginMethodResult> result)>;

// onListen gets the new listener's sink; returning an error refuses the listener.
struct PluginStreamHandler {
  std::function<std::optional<PluginError>(const QVariant& arguments,
                                           std::unique_ptr<PluginEventSink> sink)>
      onListen;
  std::function<std::optional<PluginError>(const QVariant& arguments)> onCancel;
};

// The engine's channels. A handler set here is removed when the plug-in's engine shuts down;
// an empty handler removes it earlier.
class PluginMessenger {
 public:
  virtual ~PluginMessenger() = default;
  virtual void setMethodCallHandler(const QString& channel, PluginMethodCallHandler handler) = 0;
  virtual void setStreamHandler(const QString& channel, PluginStreamHandler handler) = 0;
};

// The engine's view: its top-level window.
class PluginView {
 public:
  virtual ~PluginView() = default;
  // The window's native handle, or null when it has none.
  virtual void* nativeWindow() = 0;
};

class PluginRegistrar {
 public:
  virtual ~PluginRegistrar() = default;

  static PluginRegistrar* fromRef(VnPluginRegistrarRef ref) {
    return reinterpret_cast<PluginRegistrar*>(ref);
  }

  virtual PluginMessenger* messenger() = 0;
  // Null when the engine has no view.
  virtual PluginView* view() = 0;
  // Keeps `plugin` until the engine shuts down; its channel handlers are removed first.
  virtual void addPlugin(std::unique_ptr<Plugin> plugin) = 0;
};

}  // namespace vn::toolkit::plugins
