#include "ubw_notice_services.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QWidget>

#include <exception>
#include <variant>

#include "app_window_manager.h"
#include "mouse_helper.h"
#include "navigator_utils.h"
#include "shell_helper.h"
#include "sub_window_store.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kToastGlyph = 59146;

std::shared_ptr<UbwNoticeServices>& installedNoticeServices() {
  static std::shared_ptr<UbwNoticeServices> services;
  return services;
}

}  // namespace

QCoro::Task<std::optional<bool>> UbwNoticeServices::isLocalMouse() {
  auto asking = MouseHelper::isLocalMouse();
  co_return co_await std::move(asking);
}

void UbwNoticeServices::sendDataAnalysisEvent(const QString& clientPage, const QString& action,
                                              const QString& value) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

void UbwNoticeServices::showToast(QWidget* context, const QString& text, double top) {
  PexaToastOptions options;
  options.iconData = PexaIconData(kToastGlyph);
  options.position = ToastPosition::top;
  options.topPosition = top;
  PexaToast::showToast(context != nullptr ? context->window() : nullptr, text, options);
}

void UbwNoticeServices::dismissToast() { BaseToast::dismiss(); }

QCoro::Task<std::optional<bool>> UbwNoticeServices::isDesktopControlled() {
  auto asking = SubWindowStore::share().isDesktopControlled();
  co_return co_await std::move(asking);
}

QCoro::Task<QString> UbwNoticeServices::getClientId() {
  auto asking = SubWindowStore::share().getClientId();
  co_return co_await std::move(asking);
}

QCoro::Task<CreditAuthActionApiInfo> UbwNoticeServices::creditAuthAction(QString clientId, int creditType,
                                                                         QString creditAuthId,
                                                                         QMap<QString, QString> remoteKeys,
                                                                         qint64 remoteId) {
  auto sending = CreditAuthActionApi{}.creditAuthAction(std::move(clientId), creditType, std::move(creditAuthId),
                                                        std::move(remoteKeys), remoteId);
  co_return co_await std::move(sending);
}

bool UbwNoticeServices::openBrowser(const QString& url) {
  const QUrl address(url);
  const bool opened = QDesktopServices::openUrl(address);
  if (!opened) PexaUrlLauncher::tellNotOpened(address.toString());
  return opened;
}

QCoro::Task<bool> UbwNoticeServices::shellOpenUrl(QString url) {
  auto opening = ShellHelper::openUrl(std::move(url));
  co_return co_await std::move(opening);
}

bool UbwNoticeServices::canHandleUrl(const QString& url) { return NavigatorUtils::canHandleUrl(url); }

QCoro::Task<> UbwNoticeServices::handleRouteJump(QString url) {
  auto jumping = NavigatorUtils::handleRouteJump(std::move(url), nullptr, 0);
  co_await std::move(jumping);
}

QString UbwNoticeServices::connectedSessions() {
  std::optional<ServicePropertyValue> value;
  try {
    value = VNRpcclientMgr::share().getServiceProperty(5, QString());
  } catch (const std::exception& error) {
    VnLogger::warning(u"[ubw_notice_services] [connectedSessions] "_s + QString::fromUtf8(error.what()));
    return {};
  }
  if (!value) return {};
  if (const auto* text = std::get_if<QString>(&*value)) return *text;
  return {};
}

UbwNoticeServices& UbwNoticeServices::instance() {
  static UbwNoticeServices defaults;
  return installedNoticeServices() ? *installedNoticeServices() : defaults;
}

void UbwNoticeServices::install(std::shared_ptr<UbwNoticeServices> services) { installedNoticeServices() = std::move(services); }
