/*
 * Connects the plugin interfaces to the toolkit's method and event channels by wrapping handlers,
 * results, sinks and errors in both directions. Every handler is registered with _channelContext
 * as its context object. shutdown() destroys that object before the plugins, and from then on
 * registrations are ignored.
 */
#include "engine_registrar.h"

#include "event_channel.h"
#include "method_channel.h"

#include <QtCore/QObject>
#include <QtWidgets/QWidget>

namespace vn::toolkit::plugins {

namespace engine_registrar_detail {

// Holds its own MethodResult, copied from the reference the channel passes in, so the plugin can
// own the adapter without depending on that reference.
class ResultAdapter final : public PluginMethodResult {
 public:
  explicit ResultAdapter(vn::toolkit::MethodResult result) : _result(std::move(result)) {}
  void success(const QVariant& value) override { _result.success(value); }
  void error(const QString& code, const QString& message, const QVariant& details) override {
    _result.error(code, message, details);
  }
  void notImplemented() override { _result.notImplemented(); }

 private:
  vn::toolkit::MethodResult _result;
};

// Passes the sink's bool back unchanged, so the plugin sees the same outcome as a direct user of
// the sink.
class SinkAdapter final : public PluginEventSink {
 public:
  explicit SinkAdapter(vn::toolkit::EventSink sink) : _sink(std::move(sink)) {}
  bool success(const QVariant& event) override { return _sink.success(event); }
  bool error(const QString& code, const QString& message, const QVariant& details) override {
    return _sink.error(code, message, details);
  }
  bool endOfStream() override { return _sink.endOfStream(); }

 private:
  vn::toolkit::EventSink _sink;
};

// An empty optional means success on both sides and has to stay empty.
std::optional<vn::toolkit::PlatformException> toException(const std::optional<PluginError>& error) {
  if (!error) {
    return std::nullopt;
  }
  return vn::toolkit::PlatformException(error->code, error->message, error->details);
}

}  // namespace engine_registrar_detail

EngineRegistrar::EngineRegistrar(QWidget* view)
    : _view(view), _hadView(view != nullptr), _channelContext(std::make_unique<QObject>()) {}

EngineRegistrar::~EngineRegistrar() { shutdown(); }

void EngineRegistrar::shutdown() {
  // Must come first: a plugin whose destructor sets a handler then finds no context and returns
  // early. A second call, such as the destructor's after an explicit shutdown, finds nothing left
  // to do.
  _channelContext.reset();
  while (!_plugins.empty()) {
    // Removes from the back, so a plugin is destroyed before those added earlier.
    _plugins.pop_back();
  }
}

PluginView* EngineRegistrar::view() {
  return (_hadView && _view) ? this : nullptr;
}

void EngineRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
  if (plugin) {
    _plugins.push_back(std::move(plugin));
  }
}

void EngineRegistrar::setMethodCallHandler(const QString& channel, PluginMethodCallHandler handler) {
  if (!_channelContext) {
    return;
  }
  // An empty handler is passed on as empty. Wrapped in the lambda below it would look like a real
  // one and fail only when called.
  if (!handler) {
    vn::toolkit::MethodChannel(channel).setMethodCallHandler({}, _channelContext.get());
    return;
  }
  vn::toolkit::MethodChannel(channel).setMethodCallHandler(
      [handler = std::move(handler)](const vn::toolkit::MethodCall& call,
                                     const vn::toolkit::MethodResult& result) {
        handler(call.method, call.arguments,
                std::make_unique<engine_registrar_detail::ResultAdapter>(result));
      },
      _channelContext.get());
}

void EngineRegistrar::setStreamHandler(const QString& channel, PluginStreamHandler handler) {
  if (!_channelContext) {
    return;
  }
  vn::toolkit::StreamHandler adapted;
  // Each callback is wrapped only if the plugin supplied it, so a missing one remains unset in the
  // adapted handler.
  if (handler.onListen) {
    adapted.onListen = [onListen = handler.onListen](const QVariant& arguments,
                                                     vn::toolkit::EventSink sink) {
      return engine_registrar_detail::toException(
          onListen(arguments, std::make_unique<engine_registrar_detail::SinkAdapter>(std::move(sink))));
    };
  }
  if (handler.onCancel) {
    adapted.onCancel = [onCancel = handler.onCancel](const QVariant& arguments) {
      return engine_registrar_detail::toException(onCancel(arguments));
    };
  }
  vn::toolkit::EventChannel(channel).setStreamHandler(std::move(adapted), _channelContext.get());
}

void* EngineRegistrar::nativeWindow() {
  if (!_view) {
    return nullptr;
  }
  // winId() creates the native window if there is none yet. The handle belongs to the top-level
  // window, not to the view itself.
  return reinterpret_cast<void*>(_view->window()->winId());
}

}  // namespace vn::toolkit::plugins
