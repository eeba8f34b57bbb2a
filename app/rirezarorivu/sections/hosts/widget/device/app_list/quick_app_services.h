#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class QWidget;
class VNHost;

// What the quick-app views reach outside the host record. Each unset hook falls back to the
// program's own call; tests set them to record.
struct QuickAppServices {
  // TrackLog.sendDataAnalysisEvent.
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  // QuickStartSeamless.init; default: nothing to prepare.
  std::function<void()> seamlessInit;
  // QuickStartSeamless.checkStartSeamlessCount: true when one more seamless app may start on the
  // host (a refusal has shown its own dialog); default: allowed.
  std::function<bool(QWidget* context, const QString& remoteId)> checkStartSeamlessCount;
  // VnPluginConnectUtils.pluginConnect(host, desktop, seamlessPath).
  std::function<void(QWidget* context, std::shared_ptr<VNHost> host, const QString& seamlessPath)> pluginConnect;
  // QuickStartSeamless.addQuickStartSeamless(icon, remote id, app key, shortcut name).
  std::function<void(const QString& icon, const QString& remoteId, const QString& appKey, const QString& name)>
      addQuickStartSeamless;
  // The account's showClientApplicationList setting, read without listening.
  std::function<bool()> showClientApplicationList;
  // Closes the current route of the context (PexaRouter.pop).
  std::function<void(QWidget* context)> popRoute;
  // Opens an address in the browser.
  std::function<void(const QString& url)> openBrowser;

  static QuickAppServices& hooks();
};

// The calls through the hooks, with the program's defaults.
namespace quick_app_services {
void track(const QString& page, const QString& action, const QString& value = {});
void seamlessInit();
bool checkStartSeamlessCount(QWidget* context, const QString& remoteId);
void pluginConnect(QWidget* context, std::shared_ptr<VNHost> host, const QString& seamlessPath);
void addQuickStartSeamless(const QString& icon, const QString& remoteId, const QString& appKey, const QString& name);
bool showClientApplicationList();
void popRoute(QWidget* context);
void openBrowser(const QString& url);
// The help page of the merged app list: the setting [host_links] app_merge_help_url.
QString appMergeHelpUrl();
}  // namespace quick_app_services
