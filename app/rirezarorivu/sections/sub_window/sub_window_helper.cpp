#include "sub_window_helper.h"

#include "ai_conversation_list.h"
#include "app_sub_window_widget.h"
#include "app_window_manager.h"
#include "fast_code_utils.h"
#include "file_flash_transfer_window.h"
#include "fallback_mgr.h"
#include "home_right_ad_widget.h"
#include "multiwindow_web_windows.h"
#include "remote_window_message_dispatch.h"
#include "badge_pending_page.h"
#include "unknown_root_type_page.h"
#include "vn_window_info.h"

using namespace Qt::Literals::StringLiterals;



namespace {

SubWindowHelper::NoticeRootBuilder& noticeRoots() {
  static SubWindowHelper::NoticeRootBuilder builder;
  return builder;
}

QWidget* noticeRootOrPending(UBRootType rootType, const QCborMap& argument,
                             vn::toolkit::WindowController* windowController) {
  if (noticeRoots()) {
    if (QWidget* root = noticeRoots()(rootType, argument, windowController)) return root;
  }
  return new BadgePendingPage(argument);
}

SubWindowHelper::NoticeRootBuilder& w8Roots() {
  static SubWindowHelper::NoticeRootBuilder builder;
  return builder;
}

// The box's window of that kind, from the roots the program installed; an engine that installed
// none shows a page naming the key code.
QWidget* w8RootOrPending(UBRootType rootType, const QCborMap& argument,
                         vn::toolkit::WindowController* windowController) {
  if (w8Roots()) {
    if (QWidget* root = w8Roots()(rootType, argument, windowController)) return root;
  }
  return new BadgePendingPage(argument);
}

}  // namespace

void SubWindowHelper::installW8Roots(NoticeRootBuilder builder) { w8Roots() = std::move(builder); }

void SubWindowHelper::installNoticeRoots(NoticeRootBuilder builder) { noticeRoots() = std::move(builder); }

QWidget* SubWindowHelper::getBodyWidget(UBRootType rootType, const QCborMap& argument,
                                        vn::toolkit::WindowController* windowController,
                                        bool isSplitScreen, qint64 pluginId, qint64 channelId) {
  switch (rootType) {
    case UBRootType::webLogin:
      return new MultiwindowWebLogin(windowController, isAttachLoginMode(argument));
    case UBRootType::accountRcRules:
      return new MultiwindowAccountRcRules(windowController);
    case UBRootType::aiConversationList:
      return new AiConversationList(windowController, argument);
    case UBRootType::homeRightAd:
      return new HomeRightAdWidget(argument, windowController);
    case UBRootType::fileFlashTransfer:
      return new FileFlashTransferWindow(windowController, argument);
    case UBRootType::remote:
      RemoteWindowMessageDispatch::initListener();
      return new AppSubWindowWidget(windowController, argument, isSplitScreen, pluginId, channelId);
    case UBRootType::badgeVoice:
      if (!voiceWindowType(argument)) return new UnknownRootTypePage();
      return noticeRootOrPending(rootType, argument, windowController);
    case UBRootType::badgeKbMousePermission:
      if (!permissionWindowType(argument)) return new UnknownRootTypePage();
      return noticeRootOrPending(rootType, argument, windowController);
    case UBRootType::badgeAttention:
    case UBRootType::badgeChat:
    case UBRootType::willConnect:
    case UBRootType::willConnectByWinUser:
    case UBRootType::badgeAddBlack:
    case UBRootType::badgeConnectGroup:
    case UBRootType::badgeInterrupt:
    case UBRootType::badgeCancelConfirm:
    case UBRootType::sensitiveProcessAlert:
    case UBRootType::badgeChangeControlWaiting:
    case UBRootType::badgeChangeControlRequest:
    case UBRootType::badgeMessageNotify:
    case UBRootType::deviceListControl:
    case UBRootType::badgeSelfKbMousePermission:
    case UBRootType::badgeSelfChatVoice:
    case UBRootType::advertising:
    case UBRootType::creditApply:
    case UBRootType::cloudDiskInstallView:
    case UBRootType::cloudDiskControlledView:
      return noticeRootOrPending(rootType, argument, windowController);
    case UBRootType::circleFloatView:
    case UBRootType::attachView:
    case UBRootType::controlView:
      return w8RootOrPending(rootType, argument, windowController);
    default:
      return new UnknownRootTypePage();
  }
}

bool SubWindowHelper::supportRoundCorner(UBRootType rootType) {
  // The box's badge is shaped by its own picture.
  return rootType != UBRootType::remote && rootType != UBRootType::controlView &&
         rootType != UBRootType::aiConversationList && rootType != UBRootType::homeRightAd &&
         rootType != UBRootType::circleFloatView;
}

std::optional<QSize> SubWindowHelper::fixedFrameSize(UBRootType rootType) {
  switch (rootType) {
    // The request and add-to-blacklist windows size themselves from their content.
    case UBRootType::creditApply: return QSize(400, 40);
    case UBRootType::badgeConnectGroup: return QSize(440, 40);
    case UBRootType::badgeCancelConfirm: return QSize(400, 102);
    default: return std::nullopt;
  }
}

QCoro::Task<> SubWindowHelper::setupWindowFrame(UBRootType rootType,
                                                vn::toolkit::WindowController* windowController) {
  const std::optional<QSize> size = fixedFrameSize(rootType);
  if (size && windowController != nullptr) {
    co_await windowController->setSize(size->width(), size->height());
  }
}

QCoro::Task<> SubWindowHelper::sendMessageToWindow() {
  const QCborValue answer = co_await AppWindowManager::share().sendMessageToMain(u"getMainInfo"_s);
  const QCborMap info = answer.toMap();
  auto text = [&info](const QString& key) {
    const QCborValue value = info.value(key);
    return value.isUndefined() || value.isNull() ? QString() : windowValueText(value);
  };
  auto flag = [&info](const QString& key) {
    const QCborValue value = info.value(key);
    return value.isBool() ? value.toBool() : true;
  };
  VNWindowInfo& window = VNWindowInfo::share();
  window.name = text(u"name"_s);
  window.clientId = text(u"clientId"_s);
  window.userId = text(u"userId"_s);
  window.localFastcode = text(u"localFastcode"_s);
  window.certificateVerify = flag(u"certificateVerify"_s);
  window.useFallback = flag(u"useFallback"_s);
  window.fallbackDomains = text(u"fallbackDomains"_s);
  FallbackMgr::share().applySnapshotFromMainWindow(window.useFallback, window.fallbackDomains);
}

QString SubWindowHelper::getWindowTitle(UBRootType rootType, const QCborMap& argument) {
  if (rootType != UBRootType::remote) return {};
  if (argument.contains(u"subHost"_s)) {
    const QCborMap host = argument.value(u"subHost"_s).toMap();
    const QString name = host.value(u"info"_s).toMap().value(u"name"_s).toString();
    if (!name.isEmpty()) return name;
    const QString fastCode = host.value(u"state"_s).toMap().value(u"fastcode"_s).toString();
    if (!fastCode.isEmpty()) {
      return FastCodeUtils::getShowFastCode(FastCodeUtils::trimString(fastCode));
    }
    return {};
  }
  return windowValueText(argument.value(u"fastCode"_s));
}


namespace {

std::optional<int> kindPosition(const QCborValue& value, int count) {
  qint64 position = 0;
  if (value.isInteger()) {
    position = value.toInteger();
  } else if (value.isDouble()) {
    position = qint64(value.toDouble());
  } else if (value.isString()) {
    bool ok = false;
    position = value.toString().toLongLong(&ok);
    if (!ok) position = 0;
  }
  if (position < 0 || position >= count) return std::nullopt;
  return int(position);
}

}  // namespace

std::optional<int> SubWindowHelper::voiceWindowType(const QCborMap& argument) {
  return kindPosition(argument.value(u"voiceWindowType"_s), 5);
}

std::optional<int> SubWindowHelper::permissionWindowType(const QCborMap& argument) {
  return kindPosition(argument.value(u"permissionWindowType"_s), 3);
}

bool SubWindowHelper::isAttachLoginMode(const QCborMap& argument) {
  const QCborValue mode = argument.value(u"mode"_s);
  const QString text = mode.isString() ? mode.toString() : QString();
  return text == u"attach"_s || text == u"LoginMode.attach"_s;
}
