#include "change_control_waiting_badge_helper.h"

#include <QtCore/QCborMap>

#include <exception>
#include <optional>

#include "app_window_base_model.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "rd_vm_text.h"
#include "right_bottom_window_y_helper.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window id of a registered key code; none when it is not registered.
QCoro::Task<std::optional<QString>> registeredWindow(QString keyCode) {
  QCoro::Task<WindowDataList> reading = AppWindowManager::share().getMainWindowsData();
  const WindowDataList windows = co_await std::move(reading);
  for (const auto& [key, entry] : windows) {
    if (key == keyCode) {
      const std::optional<QString> windowId = entry.windowId;
      co_return windowId;
    }
  }
  co_return std::nullopt;
}

}  // namespace

QString ChangeControlWaitingBadgeHelper::waitingKeyCode(const QString& fastCode, bool isFastCode,
                                                        const QString& remoteId) {
  return u"badgeChangeControlWaiting_"_s + (isFastCode ? fastCode : remoteId);
}

QCoro::Task<> ChangeControlWaitingBadgeHelper::show(int clientIdx, int index, QString keyCode, QString peerName,
                                                    QString title) {
  QCoro::Task<std::optional<QString>> finding = registeredWindow(keyCode);
  const std::optional<QString> existing = co_await std::move(finding);
  if (!existing) {
    const QCborMap entry = AppWindowBaseModel(true, u"badgeChangeControlWaiting"_s, keyCode, u"-1"_s).toJsonFullMap();
    QCoro::Task<QCborValue> registering =
        AppWindowManager::share().sendMessageToMain(u"addOrUpdateMainWindowData"_s, entry);
    co_await std::move(registering);
  } else {
    // A new request replaces the notice of the old one.
    QCoro::Task<> closing = close(keyCode);
    co_await std::move(closing);
  }
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"index"_s, index);
  arguments.insert(u"clientIdx"_s, clientIdx);
  arguments.insert(u"peerName"_s, peerName);
  arguments.insert(u"title"_s, title);
  QCoro::Task<> creating =
      UBBadgeCreateManager::share().createSubWindow(keyCode, UBRootType::badgeChangeControlWaiting, std::move(arguments));
  co_await std::move(creating);
}

QCoro::Task<> ChangeControlWaitingBadgeHelper::close(QString keyCode) {
  try {
    QCoro::Task<std::optional<QString>> finding = registeredWindow(keyCode);
    const std::optional<QString> windowId = co_await std::move(finding);
    if (!windowId || windowId->isEmpty() || *windowId == u"-1"_s) co_return;
    QCoro::Task<> unstacking = RightBottomWindowYHelper::deleteWindow(keyCode);
    co_await std::move(unstacking);
    const QString id = *windowId;
    QCoro::Task<> closing = AppWindowCreateManager::share().closeWindow(id);
    co_await std::move(closing);
  } catch (...) {
    VnLogger::debug(u"[change_control_waiting_badge_helper][close]: "_s +
                    rd_vm_text::errorText(std::current_exception()));
  }
}
