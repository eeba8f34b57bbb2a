#pragma once

#include "plugin_registrar.h"
#include "pointer_input.h"

#include <memory>

namespace tablet_plugin {

// The native side of the tablet plug-in: HID device information on "tablet_plugin" and the pen
// stream on "tablet_plugin/pen_events". Everything runs on the engine's main thread, which also
// runs the view window whose procedure the pen hook subclasses.
//
// Pen stream states (wanted / installed / sink):
//   idle       no  / no  / any  pen messages pass through
//   waiting    yes / no  / any  pass through; the next listen installs the hook
//   streaming  yes / yes / yes  pen messages become events and are consumed
//   hooked     yes / yes / no   pass through (after cancel); the hook stays until stopListening
class TabletPlugin final : public vn::toolkit::plugins::Plugin {
 public:
  static void RegisterWithRegistrar(vn::toolkit::plugins::PluginRegistrar* registrar);

  explicit TabletPlugin(vn::toolkit::plugins::PluginRegistrar* registrar);
  ~TabletPlugin() override;

  void HandleMethodCall(const QString& method, const QVariant& arguments,
                        std::unique_ptr<vn::toolkit::plugins::PluginMethodResult> result);

  void StartListening();
  void StopListening();

  // True when the message was a pen pointer message and has become an event (consumed).
  bool HandlePenPointerMessage(vn::win::HWND window, vn::win::UINT message, vn::win::WPARAM wParam,
                               vn::win::LPARAM lParam);

  static vn::win::LRESULT PenSubclassProc(vn::win::HWND window, vn::win::UINT message, vn::win::WPARAM wParam,
                                          vn::win::LPARAM lParam, vn::win::UINT_PTR subclassId,
                                          vn::win::DWORD_PTR refData);

 private:
  void onListen(std::unique_ptr<vn::toolkit::plugins::PluginEventSink> sink);
  void onCancel();

  vn::toolkit::plugins::PluginRegistrar* _registrar;
  vn::win::HWND _viewWindow = nullptr;
  bool _installed = false;
  bool _wanted = false;
  std::unique_ptr<vn::toolkit::plugins::PluginEventSink> _eventSink;
};

}  // namespace tablet_plugin
