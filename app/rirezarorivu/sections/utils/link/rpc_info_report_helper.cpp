#include "rpc_info_report_helper.h"

#include "service_link_ports.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int screenSide(const QVariant& value) {
  bool ok = false;
  const double side = value.toString().toDouble(&ok);
  return ok && side > 0 ? int(side) : 0;
}

}  // namespace

QCoro::Task<> RpcInfoReportHelper::reportInfoToWrongProcess(bool isLogout) {
  ServiceLinkPorts& ports = ServiceLinkPorts::instance();
  if (!ports.isConnect()) co_return;
  const QString clientId = ports.accountClientId();
  QString userId = isLogout ? QString() : ports.accountUserId();
  if (userId.isEmpty()) userId = u"0"_s;
  if (clientId.isEmpty()) co_return;
  VnLogger::info(u"[rpc_info_report_helper] [reportInfoToWrongProcess] send clientId("_s + clientId +
                 u") and userId("_s + userId + u") to guard process"_s);
  ports.sendtoWrongProcess(clientId, userId);
}

QCoro::Task<> RpcInfoReportHelper::reportRemoteAppInfo(QString remoteId) {
  if (!ServiceLinkPorts::instance().isConnect()) co_return;
  const std::optional<QString> path = co_await ServiceLinkPorts::instance().localAppsInfoPath(remoteId);
  // The link may have dropped while the shell helper wrote the file.
  if (path && !path->isEmpty() && ServiceLinkPorts::instance().isConnect()) {
    ServiceLinkPorts::instance().uploadLocalAppsInfo(*path);
  }
}

QCoro::Task<> RpcInfoReportHelper::reportRemoteWallerpaper(QString remoteId) {
  if (!ServiceLinkPorts::instance().isConnect()) co_return;
  const std::optional<QString> path = co_await ServiceLinkPorts::instance().wallpaperPath(remoteId);
  if (path && !path->isEmpty() && ServiceLinkPorts::instance().isConnect()) {
    ServiceLinkPorts::instance().uploadWallpaper(*path);
  }
}

QCoro::Task<> RpcInfoReportHelper::reportRemoteScreenSize() {
  ServiceLinkPorts& ports = ServiceLinkPorts::instance();
  const QVariantMap metrics = ports.primaryScreenMetrics();
  const int width = screenSide(metrics.value(u"deviceWidth"_s));
  const int height = screenSide(metrics.value(u"deviceHeight"_s));
  if (width > 0 && height > 0 && ports.isConnect()) ports.updatePrimaryScreen(width, height);
  co_return;
}

QCoro::Task<> RpcInfoReportHelper::reportClientApi() {
  ServiceLinkPorts& ports = ServiceLinkPorts::instance();
  if (!ports.isConnect()) co_return;
  const QString clientApi = ports.accountClientApi();
  if (clientApi.isEmpty()) co_return;
  VnLogger::info(u"[rpc_info_report_helper] [reportClientApi] clientApi: "_s + clientApi);
  ports.setClientapiDomain(clientApi);
  ports.setConfig(u"base"_s, u"clientapi"_s, clientApi);
}
