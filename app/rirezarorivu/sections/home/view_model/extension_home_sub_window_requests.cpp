// The controlled side's relay: what a connected controller asks for or reports in its session.
#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "extension_home_sub_window_view_model.h"
#include "home_sub_window_relay_p.h"
#include "home_sub_window_services.h"
#include "home_tasks.h"
#include "sub_master_os_type.h"
#include "time_source.h"
#include "ub_badge_create_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::home::runDetached;
using namespace vn::home::relay;

namespace {

using Self = ExtensionHomeSubWindowViewModel;



void closeByPrefixes(QStringList prefixes, qint64 index) {
  runDetached(Self::closeSubWindowByIndex(std::move(prefixes), index),
              u"[home_sub_window_view_model] [closeSubWindowByIndex] "_s);
}

qint64 itemInt(const QVariantList& items, int n) { return items.size() > n ? Self::readInt(items.at(n)) : 0; }
QString itemText(const QVariantList& items, int n) { return items.size() > n ? Self::readText(items.at(n)) : QString(); }

// Sends `method` with {newsCppIndex, key: value} to the main window and the connection group.
void sendFileEventLater(const QString& method, qint64 index, const QString& key, const QString& value) {
  Self::executeWithDelay([method, index, key, value]() -> QCoro::Task<> {
    const QString windowId = co_await AppWindowManager::share().getWindowId(connectGroupKey());
    QCborMap payload;
    payload.insert(u"newsCppIndex"_s, index);
    payload.insert(key, value);
    co_await Self::sendMuitlMessage(method, payload, windowId);
  });
}

}  // namespace

QCoro::Task<> ExtensionHomeSubWindowViewModel::keyMouseAuthMethod(RpcHeaderArgs header) {
  const qint64 index = header.l32[0];
  const quint32 word = header.h32[1];
  const quint32 kind = word & 0xFFU;
  const quint32 requestType = (word >> 8) & 0xFFU;
  if (requestType >= 8) co_return;
  const std::optional<QCborMap> entry = sessionEntry(index);
  const QString peerName = entry ? readText(entry->value(u"peername"_s)) : QString();
  QString prefix;
  std::optional<int> windowType;
  switch (kind) {
    case 1: prefix = u"badgeKMPermissionOption_"_s; windowType = 0; break;
    case 2: prefix = u"badgeKMPermissionClipboard_"_s; windowType = 1; break;
    case 3: prefix = u"badgeKMPermissionFile_"_s; windowType = 2; break;
    default: break;
  }
  switch (static_cast<CppRemoteControlRequestType>(requestType)) {
    case CppRemoteControlRequestType::request: {
      if (!windowType) co_return;
      const QString key = prefix + QString::number(index);
      if (registered(key)) co_return;
      writePlaceholder(key, u"badgeKbMousePermission"_s);
      QCborMap arguments;
      arguments.insert(u"repeatWindowImpByInner"_s, false);
      arguments.insert(u"clientIdx"_s, services().clientIdx());
      arguments.insert(u"index"_s, index);
      arguments.insert(u"peerName"_s, peerName);
      arguments.insert(u"permissionWindowType"_s, *windowType);
      runDetached(UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeKbMousePermission, arguments),
                  u"[home_sub_window_view_model] [keyMouseAuthMethod] "_s);
      break;
    }
    case CppRemoteControlRequestType::requestClose: {
      const auto group = AppMainWindowManager::share().entry(connectGroupKey());
      if (!group) co_return;
      QCborMap inner;
      inner.insert(u"newsCppIndex"_s, index);
      inner.insert(u"enumIndex"_s, windowType ? QCborValue(*windowType) : QCborValue(QCborValue::Null));
      inner.insert(u"boolValue"_s, false);
      inner.insert(u"needSync"_s, true);
      QCborMap payload;
      payload.insert(u"innerMap"_s, inner);
      co_await AppWindowManager::share().sendMessageToSub(u"connectGroupKMPermissionChange"_s, group->windowId,
                                                          payload);
      break;
    }
    case CppRemoteControlRequestType::reject:
    case CppRemoteControlRequestType::cancel:
      if (windowType) closeByPrefixes({prefix}, index);
      break;
    default:
      break;
  }
}

void ExtensionHomeSubWindowViewModel::_createVoiceWindow(qint64 index, const QString& key, CppVoiceType type,
                                                         int voiceWindowType) {
  if (registered(key)) return;
  writePlaceholder(key, u"badgeVoice"_s);
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"clientIdx"_s, services().clientIdx());
  arguments.insert(u"index"_s, index);
  arguments.insert(u"voiceType"_s, static_cast<int>(type));
  arguments.insert(u"voiceWindowType"_s, voiceWindowType);
  arguments.insert(u"title"_s, services().twoWayAudioRequestText());
  runDetached(UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeVoice, arguments),
              u"[home_sub_window_view_model] [_createVoiceWindow] "_s);
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::_updateConnectGroupVoiceStatus(qint64 index, bool isVoicing) {
  const QString windowId = co_await AppWindowManager::share().getWindowId(connectGroupKey());
  QCborMap payload;
  payload.insert(u"newsCppIndex"_s, index);
  payload.insert(u"isVoicing"_s, isVoicing);
  co_await sendMuitlMessage(u"connectGroupItemVoiceStatus"_s, payload, windowId);
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::twoWayAudioMethod(QVariantList items) {
  const qint64 index = itemInt(items, 1);
  const qint64 raw = itemInt(items, 2);
  const CppVoiceType type = raw >= 0 && raw <= 10 ? static_cast<CppVoiceType>(raw) : CppVoiceType::support;
  using V = CppVoiceType;
  if (type == V::support || type == V::disconnect || type == V::accepted || type == V::connectSuccess) {
    services().saveVoiceParam(static_cast<int>(index), 0);
  }
  const QString n = QString::number(index);
  switch (type) {
    case V::accepted:
      closeByPrefixes({u"badgeVoiceSelfStart_"_s}, index);
      co_await _updateConnectGroupVoiceStatus(index, true);
      break;
    case V::otherBusy:
      closeByPrefixes({u"badgeVoiceOtherStart_"_s}, index);
      _createVoiceWindow(index, u"badgeVoiceBusy_"_s + n, type, 2);
      break;
    case V::reject:
      closeByPrefixes({u"badgeVoiceSelfStart_"_s}, index);
      _createVoiceWindow(index, u"badgeVoiceOtherReject_"_s + n, type, 3);
      break;
    case V::request:
      _createVoiceWindow(index, u"badgeVoiceOtherStart_"_s + n, type, 1);
      break;
    case V::cancel:
      closeByPrefixes({u"badgeVoiceOtherStart_"_s, u"badgeVoiceSelfStart_"_s}, index);
      break;
    case V::connectSuccess:
      closeByPrefixes({u"badgeVoiceOtherStart_"_s}, index);
      co_await _updateConnectGroupVoiceStatus(index, true);
      services().saveVoiceParam(static_cast<int>(index), 8);
      break;
    case V::disconnect:
      co_await _updateConnectGroupVoiceStatus(index, false);
      break;
    case V::timeout:
      closeByPrefixes({u"badgeVoiceSelfStart_"_s}, index);
      _createVoiceWindow(index, u"badgeVoiceRetry_"_s + n, type, 4);
      break;
    default:
      break;
  }
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::receiveChatMessageMethod(QVariantList items) {
  const qint64 index = itemInt(items, 1);
  const QString text = itemText(items, 2);
  const std::optional<QCborMap> entry = sessionEntry(index);
  if (!entry) co_return;
  const QString title = readText(entry->value(u"peername"_s));
  const QString key = u"badgeChat_"_s + QString::number(index);
  if (const auto existing = AppMainWindowManager::share().entry(key)) {
    const QString windowId = existing->windowId;
    const SubMasterOsType os = SubMasterOsTypes::fromString(readText(entry->value(u"os"_s)));
    if (os == SubMasterOsType::windows || os == SubMasterOsType::linux || os == SubMasterOsType::macOS) {
      co_await AppWindowCreateManager::share().subWindowShow(windowId);
      co_await AppWindowCreateManager::share().subWindowOutDock(windowId);
    }
    QCborMap payload;
    payload.insert(u"chatMsg"_s, text);
    co_await AppWindowManager::share().sendMessageToSub(u"controlledReceiveChatMessage"_s, windowId, payload);
    co_return;
  }
  writePlaceholder(key, u"badgeChat"_s);
  UbwBadgeChatItemModel chat;
  chat.chatMessageType = SubChatMessageType::other;
  chat.chatMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  chat.chatMessageTimeStamp = vn::toolkit::nowMs();
  chat.chatMessageContent = text;
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"windowType"_s, static_cast<int>(UbwChatWindowType::controlled));
  arguments.insert(u"clientIdx"_s, services().clientIdx());
  arguments.insert(u"index"_s, index);
  arguments.insert(u"title"_s, title);
  arguments.insert(u"chatModel"_s, chat.toJsonFullMap());
  runDetached(UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeChat, arguments),
              u"[home_sub_window_view_model] [receiveChatMessageMethod] "_s);
}

void ExtensionHomeSubWindowViewModel::rspChangeControlMethod(const QVariantList& items) {
  services().handleRspChangeControl(items, [](QStringList prefixes, qint64 index) {
    return closeSubWindowByIndex(std::move(prefixes), index);
  });
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::updateAuthorBtnStatusMethod(QVariantList items, RpcHeaderArgs header) {
  const qint64 index = itemInt(items, 1);
  const qint64 flags = itemInt(items, 2);
  services().updateControlPermission(static_cast<int>(index), (flags & 4) != 0 ? 259 : 3);
  services().saveControlPermission(static_cast<int>(index), static_cast<int>(flags));
  UbwGroupItemAuthorInfoModel info;
  info.newsCppIndex = index;
  info.iAuthorStatus = static_cast<qint32>(header.l32[0]);
  info.hasKeyMouse = (flags & 1) != 0;
  info.hasClip = (flags & 2) != 0;
  info.hasTranFile = (flags & 4) != 0;
  const QCborMap record = info.toJsonFullMap();
  executeWithDelay([record]() -> QCoro::Task<> {
    const QString windowId = co_await AppWindowManager::share().getWindowId(connectGroupKey());
    QCborMap payload;
    payload.insert(u"authorInfoMap"_s, record);
    co_await sendMuitlMessage(u"cppIAuthorStatusChange"_s, payload, windowId);
  });
  co_return;
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::remoteFileStatusMethod(QVariantList items) {
  const qint64 index = itemInt(items, 1);
  const std::optional<QCborMap> record = jsonMap(itemText(items, 2));
  if (!record || record->isEmpty()) co_return;
  const QString windowId = co_await AppWindowManager::share().getWindowId(connectGroupKey());
  QCborMap payload;
  payload.insert(u"newsCppIndex"_s, index);
  payload.insert(u"fileInfo"_s, *record);
  co_await sendMuitlMessage(u"connectGroupFileTransfer"_s, payload, windowId);
}

void ExtensionHomeSubWindowViewModel::remoteFileExplorerPathMethod(const QVariantList& items) {
  const QString path = itemText(items, 2);
  if (!path.isEmpty()) sendFileEventLater(u"connectGroupFileExplorer"_s, itemInt(items, 1), u"filePath"_s, path);
}

void ExtensionHomeSubWindowViewModel::remoteFileDeleteFileMethod(const QVariantList& items) {
  const QString path = itemText(items, 2);
  if (!path.isEmpty()) sendFileEventLater(u"connectGroupFileDelete"_s, itemInt(items, 1), u"filePath"_s, path);
}

void ExtensionHomeSubWindowViewModel::remoteFileRenameFileMethod(const QVariantList& items) {
  const QString path = itemText(items, 2);
  if (!path.isEmpty()) sendFileEventLater(u"connectGroupFileRename"_s, itemInt(items, 1), u"filePath"_s, path);
}

void ExtensionHomeSubWindowViewModel::flushAccessPwdMethod() {
  const QString cipher = services().getConfig(u"base"_s, u"encry_pwd"_s);
  const QString factor = services().getConfig(u"base"_s, u"encry_password_key"_s);
  services().updateViCode(services().decrypt(cipher, factor));
}

void ExtensionHomeSubWindowViewModel::initEncryptKeyMethod(const QVariantList& items) {
  if (items.size() < 3) return;
  const std::optional<QCborMap> identity = jsonMap(itemText(items, 1));
  if (!identity) return;
  auto text = [&identity](const QString& key) {
    return identity->contains(key) ? readText(identity->value(key)) : u"null"_s;
  };
  services().initEncryKey(text(u"strMac"_s), text(u"strDisk"_s), text(u"strCpuid"_s));
}
