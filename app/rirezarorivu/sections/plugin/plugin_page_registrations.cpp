// The page of each connected feature. A feature's owner registers its page here, for example:
//   table.registerPage(PluginType::cmd, [](const PluginPageArgs& a, QWidget* p) {
//     return new RemoteCMDPage(a.remoteId, a.setCloseSession, p); });
// and adds its library to sections_plugin's LIBS.

#include <QtCore/QPointer>

#include "plugin_page_table.h"
#include "remote_camera_page.h"
#include "remote_cmd_page_factory.h"
#include "remote_desktop_widget.h"
#include "remote_file_page.h"
#include "remote_port_forward_page.h"
#include "remote_rdp_page.h"
#include "remote_ssh_page.h"
#include "remote_usbip_page.h"
#include "sub_window_will_close.h"

using namespace Qt::Literals::StringLiterals;

void registerFeaturePages(PluginPageTable& table) {
  table.registerPages({PluginType::desktop, PluginType::desktopWatch, PluginType::extendScreen,
                       PluginType::fastcodeProject},
                      [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
                        RemoteDesktopWidget::Params params;
                        params.windowKeyCode = args.keyCode;
                        params.remoteId = args.remoteId;
                        params.isSplitScreenWindow = args.isSplitScreen;
                        params.pluginType = args.pluginType;
                        params.onQuitDialogReady = args.setCloseSession;
                        if (!args.seamlessPath.isEmpty()) params.seamlessParam = args.seamlessPath;
                        if (args.startTime > 0) params.connectStartTime = args.startTime;
                        params.floatingMenuTop = args.topOffset;
                        params.systemPassword = args.sysPwd;
                        if (args.channelId && *args.channelId >= 0) params.channelId = int(*args.channelId);
                        if (args.onSwitchServerLine) {
                          params.onSwitchServerLine = [switchLine = args.onSwitchServerLine](int line) {
                            switchLine(line);
                          };
                        }
                        if (args.serverLine) params.serverLine = int(*args.serverLine);
                        params.availableServerLines = args.serverLines;
                        return new RemoteDesktopWidget(std::move(params), parent);
                      });
  table.registerPage(PluginType::file, [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
    auto* page = new RemoteFilePage(args.remoteId, args.sourceType, parent);
    // The connect screen's cancel asks the page's quit question.
    if (args.setCloseSession) {
      const QPointer<RemoteFilePage> guard(page);
      args.setCloseSession([guard] {
        if (guard) guard->showQuitDialog();
      });
    }
    return page;
  });
  table.registerPage(PluginType::ssh, [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
    return new RemoteSSHPage(args.remoteId, args.setCloseSession, parent);
  });
  table.registerPage(PluginType::cmd, [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
    return createRemoteCmdPage(args.remoteId, args.setCloseSession, parent);
  });
  table.registerPage(PluginType::camera, [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
    return new RemoteCameraPage(args.remoteId, args.setCloseSession, args.cameraVM, parent);
  });
  table.registerPage(PluginType::rdp, [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
    return new RemoteRDPPage(args.remoteId, parent);
  });
  table.registerPage(PluginType::usbip, [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
    return new RemoteUsbipPage(args.remoteId, parent);
  });
  // The window's close request asks the page, which closes the window itself.
  table.registerPage(PluginType::portforward, [](const PluginPageArgs& args, QWidget* parent) -> QWidget* {
    auto* page = new RemotePortForwardPage(args.remoteId);
    const QPointer<RemotePortForwardPage> guard(page);
    return new SubWindowWillClose(page, [guard] {
      if (guard) guard->_showQuitDialog();
    }, std::nullopt, parent);
  });
}
