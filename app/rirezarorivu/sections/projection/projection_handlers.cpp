/*
 * Runs the casting page's share, refresh and connect actions against the view model, reports
 * outcomes in centred toasts, and opens and closes the casting index windows. Each handler starts
 * a view model call, awaits it, and checks a guarded pointer before it touches the page again.
 * Sharing announces its success, while refresh and connect speak up when they did not succeed. The
 * window functions keep no state of their own and go through the shared window managers.
 */
#include "projection_handlers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "l10n.h"
#include "projection_view_model.h"
#include "right_bottom_window_y_helper.h"
#include "toast/pexa_toast.h"
#include "ub_badge_create_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void centredToast(QWidget* context, const QString& text) {
  PexaToastOptions options;
  options.position = ToastPosition::center;
  PexaToast::showToast(context, text, options);
}

// A missing reason and connectFailed both end in the general connect text, so there is a message
// for every failure.
QString failureText(std::optional<ProjectionConnectFailReason> reason) {
  const AppLocalizations& texts = l10n();
  if (!reason) return texts.projectionConnectFailed();
  switch (*reason) {
    case ProjectionConnectFailReason::emptyCastCode:
      return texts.projectionCastCodeEmpty();
    case ProjectionConnectFailReason::sameAsLocalCastCode:
      return texts.projectionCastCodeSameAsLocal();
    case ProjectionConnectFailReason::castCodeExpired:
      return texts.projectionCastCodeExpired();
    case ProjectionConnectFailReason::connectFailed:
      break;
  }
  return texts.projectionConnectFailed();
}

}  // namespace

QCoro::Task<> ProjectionHandlers::handleShare(QWidget* context, ProjectionViewModel* viewModel) {
  // The pointer turns null by itself if the widget is destroyed during the await, which the raw
  // `context` could not tell. A copy that failed ends without a toast.
  const QPointer<QWidget> mounted(context);
  auto copying = viewModel->copyCastCodeToClipboard();
  const bool copied = co_await std::move(copying);
  if (copied && !mounted.isNull()) centredToast(mounted, l10n().copied());
}

QCoro::Task<> ProjectionHandlers::handleRefresh(QWidget* context, ProjectionViewModel* viewModel) {
  const QPointer<QWidget> mounted(context);
  auto refreshing = viewModel->manualRefresh();
  const ManualRefreshResult result = co_await std::move(refreshing);
  if (mounted.isNull()) co_return;
  if (result == ManualRefreshResult::rateLimited) centredToast(mounted, l10n().projectionRateLimited());
  if (result == ManualRefreshResult::failure) centredToast(mounted, l10n().projectionRefreshFailed());
}

QCoro::Task<> ProjectionHandlers::handleConnect(QWidget* context, ProjectionViewModel* viewModel, QString castCode,
                                                std::optional<QString> fastcodePwd) {
  const QPointer<QWidget> mounted(context);
  // The view model gets its own guard because it may be destroyed at another time than the page.
  const QPointer<ProjectionViewModel> model(viewModel);
  auto connecting = viewModel->connectToRemote(castCode, fastcodePwd);
  const ProjectionConnectResult result = co_await std::move(connecting);
  if (result.isSuccess || mounted.isNull()) co_return;
  centredToast(mounted, failureText(result.failReason));
  // connectToRemote left the status at error; once the toast has told the user, the status goes
  // back to idle.
  if (!model.isNull()) model->resetProjectionStatus();
}

QCoro::Task<> ProjectionWindow::closeProjectionIndexWindow(QString abstractKey) {
  auto reading = AppWindowManager::share().getMainWindowsData();
  const WindowDataList windows = co_await std::move(reading);
  for (const auto& [keyCode, model] : windows) {
    // This is a substring match: with the default key, a key code such as
    // "projectionIndexWindow_2" is closed too.
    if (!keyCode.contains(abstractKey)) continue;
    // A window that was never created has nothing to close.
    if (model.windowId.isEmpty() || model.windowId == u"-1"_s) continue;
    // The helper's entry for the key code is deleted before the window closes. Both steps are
    // awaited, so the windows are handled one after another.
    auto forgetting = RightBottomWindowYHelper::deleteWindow(keyCode);
    co_await std::move(forgetting);
    auto closing = AppWindowCreateManager::share().closeWindow(model.windowId);
    co_await std::move(closing);
  }
}

QCoro::Task<> ProjectionWindow::createProjectionIndexBadgeWindow() {
  auto creating = UBBadgeCreateManager::share().createProjectionBorderWindow(u"projectionIndex"_s);
  co_await std::move(creating);
}
