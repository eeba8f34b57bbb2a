#include "tablet_plugin.h"

#include "hid_enumeration.h"

#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace tablet_plugin {

namespace tablet_plugin_detail {

QVariantMap toMap(const HidDeviceEntry& entry) {
  return QVariantMap{
      {u"vid"_s, static_cast<int>(entry.vendorId)},
      {u"pid"_s, static_cast<int>(entry.productId)},
      {u"pidVid"_s, QString::fromStdString(entry.idText)},
      {u"productName"_s, QString::fromStdString(entry.productName)},
      {u"companyName"_s, QString::fromStdString(entry.companyName)},
      {u"productVer"_s, QString::fromStdString(entry.versionText)},
      {u"usage"_s, static_cast<int>(entry.usage)},
      {u"usagePage"_s, static_cast<int>(entry.usagePage)},
  };
}

}  // namespace tablet_plugin_detail

void TabletPlugin::RegisterWithRegistrar(vn::toolkit::plugins::PluginRegistrar* registrar) {
  if (registrar == nullptr) {
    return;
  }
  auto plugin = std::make_unique<TabletPlugin>(registrar);
  TabletPlugin* self = plugin.get();
  vn::toolkit::plugins::PluginMessenger* messenger = registrar->messenger();
  vn::toolkit::plugins::PluginStreamHandler streamHandler;
  streamHandler.onListen = [self](const QVariant&, std::unique_ptr<vn::toolkit::plugins::PluginEventSink> sink)
      -> std::optional<vn::toolkit::plugins::PluginError> {
    self->onListen(std::move(sink));
    return std::nullopt;
  };
  streamHandler.onCancel = [self](const QVariant&) -> std::optional<vn::toolkit::plugins::PluginError> {
    self->onCancel();
    return std::nullopt;
  };
  messenger->setStreamHandler(u"tablet_plugin/pen_events"_s, std::move(streamHandler));
  messenger->setMethodCallHandler(
      u"tablet_plugin"_s,
      [self](const QString& method, const QVariant& arguments,
             std::unique_ptr<vn::toolkit::plugins::PluginMethodResult> result) {
        self->HandleMethodCall(method, arguments, std::move(result));
      });
  registrar->addPlugin(std::move(plugin));
}

TabletPlugin::TabletPlugin(vn::toolkit::plugins::PluginRegistrar* registrar) : _registrar(registrar) {}

TabletPlugin::~TabletPlugin() {
  StopListening();
  _eventSink.reset();
}

void TabletPlugin::HandleMethodCall(const QString& method, const QVariant&,
                                    std::unique_ptr<vn::toolkit::plugins::PluginMethodResult> result) {
  if (method == u"getPlatformVersion"_s) {
    result->success(u"Windows pointer-pen-stream-enabled"_s);
  } else if (method == u"getHidDeviceInfo"_s) {
    QVariantList devices;
    for (const HidDeviceEntry& entry : EnumerateHidDevices()) {
      devices.append(tablet_plugin_detail::toMap(entry));
    }
    result->success(devices);
  } else if (method == u"startListening"_s) {
    StartListening();
    result->success(true);
  } else if (method == u"stopListening"_s) {
    StopListening();
    result->success(true);
  } else {
    result->notImplemented();
  }
}

void TabletPlugin::StartListening() {
  _wanted = true;
  if (_installed) {
    return;
  }
  if (_registrar == nullptr || !_eventSink) {
    return;
  }
  vn::toolkit::plugins::PluginView* view = _registrar->view();
  if (view == nullptr) {
    std::fprintf(stderr, "[tablet_plugin] StartListening: UikitView is null\n");
    return;
  }
  vn::win::HWND window = view->nativeWindow();
  if (window == nullptr) {
    std::fprintf(stderr, "[tablet_plugin] StartListening: native HWND is null\n");
    return;
  }
  const auto self = reinterpret_cast<vn::win::UINT_PTR>(this);
  if (vn::win::SetWindowSubclass(window, &TabletPlugin::PenSubclassProc, self, self)) {
    _viewWindow = window;
    _installed = true;
    std::fprintf(stderr, "[tablet_plugin] SetWindowSubclass installed, hwnd=%p\n", window);
  } else {
    std::fprintf(stderr, "[tablet_plugin] SetWindowSubclass failed, gle=%lu\n",
                 static_cast<unsigned long>(vn::win::GetLastError()));
  }
}

void TabletPlugin::StopListening() {
  _wanted = false;
  if (!_installed || _viewWindow == nullptr) {
    return;
  }
  vn::win::RemoveWindowSubclass(_viewWindow, &TabletPlugin::PenSubclassProc,
                                reinterpret_cast<vn::win::UINT_PTR>(this));
  std::fprintf(stderr, "[tablet_plugin] RemoveWindowSubclass, hwnd=%p\n", _viewWindow);
  _viewWindow = nullptr;
  _installed = false;
}

void TabletPlugin::onListen(std::unique_ptr<vn::toolkit::plugins::PluginEventSink> sink) {
  _eventSink = std::move(sink);
  if (_wanted) {
    StartListening();
  }
}

void TabletPlugin::onCancel() { _eventSink.reset(); }

}  // namespace tablet_plugin
