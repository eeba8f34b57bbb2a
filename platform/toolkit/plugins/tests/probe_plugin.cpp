// A plug-in library for the runner's tests: says on which thread its calls arrive, how often it
// was registered, whether its engine has a view, and sends an event on request.
#include "plugin_registrar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <atomic>

namespace {

std::atomic<int> registrations{0};
std::atomic<int> destroyed{0};

class ProbePlugin final : public vn::toolkit::plugins::Plugin {
 public:
  ~ProbePlugin() override { ++destroyed; }
  std::unique_ptr<vn::toolkit::plugins::PluginEventSink> sink;
};

}  // namespace

VN_PLUGIN_EXPORT int ProbePluginDestroyedCount() { return destroyed; }

VN_PLUGIN_EXPORT void ProbePluginRegister(VnPluginRegistrarRef ref) {
  using namespace vn::toolkit::plugins;
  PluginRegistrar* registrar = PluginRegistrar::fromRef(ref);
  ++registrations;
  auto plugin = std::make_unique<ProbePlugin>();
  ProbePlugin* self = plugin.get();
  const bool hasView = registrar->view() != nullptr && registrar->view()->nativeWindow() != nullptr;
  registrar->messenger()->setMethodCallHandler(
      QStringLiteral("probe"),
      [self, registrar, hasView](const QString& method, const QVariant& arguments,
                                 std::unique_ptr<PluginMethodResult> result) {
        if (method == QStringLiteral("onMainThread")) {
          result->success(QThread::currentThread() == QCoreApplication::instance()->thread());
        } else if (method == QStringLiteral("registrations")) {
          result->success(registrations.load());
        } else if (method == QStringLiteral("hasView")) {
          result->success(hasView);
        } else if (method == QStringLiteral("emit")) {
          result->success(self->sink && self->sink->success(arguments));
        } else if (method == QStringLiteral("fail")) {
          result->error(QStringLiteral("E_PROBE"), QStringLiteral("asked to fail"), 7);
        } else {
          (void)registrar;
          result->notImplemented();
        }
      });
  PluginStreamHandler stream;
  stream.onListen = [self](const QVariant& arguments, std::unique_ptr<PluginEventSink> sink) -> std::optional<PluginError> {
    if (arguments.toString() == QStringLiteral("refuse")) {
      return PluginError{QStringLiteral("E_REFUSED"), QStringLiteral("not now"), {}};
    }
    self->sink = std::move(sink);
    return std::nullopt;
  };
  stream.onCancel = [self](const QVariant&) -> std::optional<PluginError> {
    self->sink.reset();
    return std::nullopt;
  };
  registrar->messenger()->setStreamHandler(QStringLiteral("probe/events"), std::move(stream));
  registrar->addPlugin(std::move(plugin));
}
