// The session's start of the property record, its capability reads and its saving.

#include "rd_property_data.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <exception>
#include <utility>

#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The display-setting reads: a request, then up to 20 more 100 ms apart.
constexpr int kDisplaySettingRequests = 21;
constexpr qint64 kDisplaySettingRetryMs = 100;

QString startErrorText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
  }
  return u"unknown error"_s;
}

bool startFlagOf(const std::optional<qint64>& value) { return value.value_or(0) != 0; }

}  // namespace

QCoro::Task<> RdPropertyData::initPropertyData(std::shared_ptr<RdPropertyPeer> connector,
                                               std::optional<RemoteTemplateModuleConfig> tpl, bool remoteIsAndroid,
                                               bool kvm, bool noTemplate, bool preInit) {
  // Steps 1 and 2: the remote's kind, a KVM box's frame rates, the template over every property.
  desktopConnector = connector;
  startWithTemplate(tpl, remoteIsAndroid, kvm);
  const bool hasCore = connector && connector->hasConnector();

  // Step 3: what the remote offers, read at once.
  if (!preInit && hasCore) {
    initScreenCount(*connector);
    isNewBlackScreenSupport = connector->readInteger(RdCoreProperty::newBlackScreenSupport) == 1;
    isSupportLimitSize = connector->readInteger(RdCoreProperty::supportLimitSize) == 1;
    screenIndex = static_cast<int>(connector->readInteger(RdCoreProperty::screenIndex).value_or(0));
    isSupportUsbip = connector->readInteger(RdCoreProperty::supportUsbip) == 1;
  }

  // Step 4: the display list and the main window's texts and settings, side by side; each writes
  // its own fields.
  const QString remoteId = connector ? connector->remoteId() : QString();
  QCoro::Task<> displays = [](RdPropertyData* self, std::shared_ptr<RdPropertyPeer> peer, bool skip) -> QCoro::Task<> {
    if (skip) co_return;
    co_await self->initDisplaySettingList(peer);
    const RDisplaySettingItem current = self->currentDisplaySetting;
    self->currentDisplaySettingType = toRDisplaySettingType(current, 0, false, 0);
    self->currentDisplaySettingType.followType = RdisplayFollowSettingType::followVnrcDisplay;
    self->displaySettingListAtStart = self->displaySettingList;
  }(this, connector, preInit);
  QCoro::Task<> stored = [](RdPropertyData* self, std::shared_ptr<RdPropertyPeer> peer, QString id) -> QCoro::Task<> {
    if (!peer) co_return;
    try {
      const bool recovery = co_await peer->isRemoteSettingRecovery();
      if (recovery && !id.isEmpty()) {
        const QString text = co_await peer->currentDesktopProperty(id);
        self->formJson(text);
      }
      self->isStoredPropertyRead = true;
    } catch (...) {
      VnLogger::error(u"[rd_property_data] [initPropertyData] stored properties unreadable: "_s +
                      startErrorText(std::current_exception()));
    }
  }(this, connector, remoteId);
  QCoro::Task<> user = [](RdPropertyData* self, std::shared_ptr<RdPropertyPeer> peer, bool skip) -> QCoro::Task<> {
    if (skip || !peer) co_return;
    try {
      const QString account = co_await peer->accountName();
      const QString text = co_await peer->currentUserProperty(account);
      const bool migrate = self->formJsonUser(text);
      self->isUserPropertyRead = true;
      if (migrate) co_await self->saveRemoteControlSettingCloseConfirm();
    } catch (...) {
      VnLogger::error(u"[rd_property_data] [initPropertyData] user properties unreadable: "_s +
                      startErrorText(std::current_exception()));
    }
  }(this, connector, preInit);
  QCoro::Task<> fullScreen = [](RdPropertyData* self, std::shared_ptr<RdPropertyPeer> peer,
                                bool skip) -> QCoro::Task<> {
    if (skip || !peer) co_return;
    self->remoteControlSettingFullScreen = co_await peer->isRemoteControlSettingFullScreen();
  }(this, connector, preInit);
  co_await std::move(displays);
  co_await std::move(stored);
  co_await std::move(user);
  co_await std::move(fullScreen);

  // Step 5: the close-confirm setting comes when it comes; the cloud-recording switch is awaited.
  if (!preInit && connector) {
    QCoro::Task<> closeConfirm = [](RdPropertyData* self, std::weak_ptr<int> life) -> QCoro::Task<> {
      std::shared_ptr<RdPropertyPeer> peer = self->desktopConnector;
      if (!peer) co_return;
      const bool value = co_await peer->getRemoteControlSettingCloseConfirm();
      if (life.expired()) co_return;
      self->remoteControlSettingCloseConfirm = value;
    }(this, _life.alive);
    if (!remoteId.isEmpty()) cloudRecordRememberSwitch = co_await connector->getCloudRecordRememberSwitch(remoteId);
  }

  // Steps 6 to 9: desktop modes of a Linux remote, the performance mode and what it fixes.
  applyPerformanceRules(connector && connector->isRemoteLinux(), noTemplate, connector && connector->isRemoteHarmony());
  // Step 10: no clarity beyond what the remote display shows.
  if (!preInit) checkCurrentClarityAndPresetSize();
  isInitialized = true;
}

QCoro::Task<std::optional<RDisplaySettingItem>> RdPropertyData::waitForgetCurrentDisplaySetting(
    std::shared_ptr<RdPropertyPeer> connector, int channelId) {
  for (int request = 1; request <= kDisplaySettingRequests; ++request) {
    if (connector) {
      std::optional<RDisplaySettingItem> answer = connector->currentDisplaySetting(channelId);
      if (answer) co_return answer;
    }
    if (request < kDisplaySettingRequests) co_await vn::toolkit::sleepFor(kDisplaySettingRetryMs);
  }
  co_return std::nullopt;
}

QCoro::Task<QList<RDisplaySettingItem>> RdPropertyData::waitForgetAllDisplaySetting(
    std::shared_ptr<RdPropertyPeer> connector, int channelId) {
  for (int request = 1; request <= kDisplaySettingRequests; ++request) {
    if (connector) {
      std::optional<QList<RDisplaySettingItem>> answer = connector->allDisplaySettings(channelId);
      if (answer && !answer->isEmpty()) co_return *answer;
    }
    if (request < kDisplaySettingRequests) co_await vn::toolkit::sleepFor(kDisplaySettingRetryMs);
  }
  co_return QList<RDisplaySettingItem>();
}

QCoro::Task<> RdPropertyData::initDisplaySettingList(std::shared_ptr<RdPropertyPeer> connector) {
  const QList<RDisplaySettingItem> offered = co_await waitForgetAllDisplaySetting(connector);
  std::optional<RDisplaySettingItem> origin;
  if (!originDisplaySetting) origin = co_await waitForgetCurrentDisplaySetting(connector);
  std::optional<RDisplaySettingItem> current;
  // The current setting is read only for a list that is not empty.
  if (!offered.isEmpty()) current = co_await waitForgetCurrentDisplaySetting(connector);
  applyDisplaySettingList(offered, origin, current);
}

void RdPropertyData::initScreenCount(RdPropertyPeer& connector) {
  screenList = connector.displayDetails();
  screenCount = static_cast<int>(connector.readInteger(RdCoreProperty::screenCount).value_or(0));
  screenIndex = static_cast<int>(connector.readInteger(RdCoreProperty::screenIndex).value_or(0));
  VnLogger::info(u"[rd_property_data] [initScreenCount] screenCount: "_s + QString::number(screenCount) +
                 u" screenIndex: "_s + QString::number(screenIndex));
  updateHDRSupportStatus();
}

void RdPropertyData::updateHDRSupportStatus() {
  RdPropertyPeer* peer = desktopConnector && desktopConnector->hasConnector() ? desktopConnector.get() : nullptr;
  auto read = [peer](RdCoreProperty property) -> std::optional<qint64> {
    return peer != nullptr ? peer->readInteger(property) : std::nullopt;
  };
  // Without codec information the stream counts as not HEVC.
  const std::optional<qint64> codec = read(RdCoreProperty::codecInfo);
  isCurrentHEVC = codec && ((static_cast<quint64>(*codec) >> 32) & 0xffffffffu) == 5;
  VnLogger::debug(u"updateHDRSupportStatus isCurrentHEVC "_s + (isCurrentHEVC ? u"true"_s : u"false"_s));
  const std::optional<qint64> decoding = read(RdCoreProperty::controlSupportHdrDec);
  isControlSupportHdrDec = startFlagOf(decoding);
  VnLogger::debug(u"updateHDRSupportStatus bIsControlSupportHdrDec "_s + QString::number(decoding.value_or(0)));
  const std::optional<qint64> monitor = read(RdCoreProperty::controlMonitorUseHdr);
  isControlMonitorUseHdr = startFlagOf(monitor);
  VnLogger::debug(u"updateHDRSupportStatus bIsControlMonitorUseHdr "_s + QString::number(monitor.value_or(0)));
  const std::optional<qint64> encoding = read(RdCoreProperty::clientSupportHdrEnc);
  isClientSupportHdrEnc = startFlagOf(encoding);
  VnLogger::debug(u"updateHDRSupportStatus iClientSupportHdrEnc "_s + QString::number(encoding.value_or(0)));
  const std::optional<qint64> clientMonitor = read(RdCoreProperty::clientMonitorSupportHdr);
  isClientMonitorSupportHdr = startFlagOf(clientMonitor);
  VnLogger::debug(u"updateHDRSupportStatus iClientMonitorSupportHdr "_s + QString::number(clientMonitor.value_or(0)));
}

void RdPropertyData::checkCurrentClarityAndPresetSize() {
  const std::optional<Clarity> lowered = checkCurrentClarity();
  if (!lowered || !desktopConnector || !desktopConnector->hasConnector()) return;
  desktopConnector->controlDesktopPresetSize(clarityWidth(*lowered), clarityHeight(*lowered));
}

QCoro::Task<> RdPropertyData::savePropertyData(bool withUserData) {
  std::shared_ptr<RdPropertyPeer> peer = desktopConnector;
  if (!peer) co_return;
  if (!isStoredPropertyRead) {
    VnLogger::info(u"[rd_property_data] [savePropertyData] stored properties not read yet, host part kept"_s);
  } else if (peer->hasConnector()) {
    const bool recovery = co_await peer->isRemoteSettingRecovery();
    if (recovery) {
      const QString json = QString::fromUtf8(toJson());
      const QString id = peer->remoteId();
      co_await peer->updateDesktopProperty(id, json);
    }
  }
  if (withUserData) co_await saveUserPropertyData();
}

namespace {

// Connector sessions whose reconnect snapshot was dropped when they ended, in this engine.
QSet<QString>& droppedReconnectSnapshots() {
  static QSet<QString> sids;
  return sids;
}

}  // namespace

void RdPropertyData::dropReconnectSnapshot(const QString& sid) {
  if (!sid.isEmpty()) droppedReconnectSnapshots().insert(sid);
}

QCoro::Task<> RdPropertyData::saveUserPropertyData() {
  std::shared_ptr<RdPropertyPeer> peer = desktopConnector;
  if (!peer) co_return;
  const QString account = co_await peer->accountName();
  // A record still saving after its session ended writes no snapshot the session dropped.
  if (pendingReconnectRestore && droppedReconnectSnapshots().contains(reconnectSid)) clearReconnectSnapshot();
  if (isUserPropertyRead) {
    const QString json = QString::fromUtf8(toJsonUser());
    co_await peer->updateUserProperty(account, json);
    co_return;
  }
  // The stored part was never decoded into this record: only the snapshot is this record's own.
  const QString stored = co_await peer->currentUserProperty(account);
  QJsonObject part = QJsonDocument::fromJson(stored.toUtf8()).object();
  const QJsonObject mine = QJsonDocument::fromJson(toJsonUser()).object();
  for (const QString& key : {u"pendingReconnectRestore"_s, u"reconnectSid"_s, u"reconnectAiReport"_s,
                             u"reconnectEnableRecordVideo"_s, u"reconnectRecordVideoModeEnum"_s}) {
    part.insert(key, mine.value(key));
  }
  const QString json = QString::fromUtf8(QJsonDocument(part).toJson(QJsonDocument::Compact));
  co_await peer->updateUserProperty(account, json);
}

QCoro::Task<> RdPropertyData::saveReconnectSnapshotFromCurrent(QString sid) {
  takeReconnectSnapshot(sid);
  co_await saveUserPropertyData();
}

QCoro::Task<> RdPropertyData::clearReconnectSnapshotAndSave() {
  clearReconnectSnapshot();
  co_await saveUserPropertyData();
}

QCoro::Task<bool> RdPropertyData::loadRemoteControlSettingCloseConfirm() {
  std::shared_ptr<RdPropertyPeer> peer = desktopConnector;
  if (!peer) {
    const bool kept = remoteControlSettingCloseConfirm;
    co_return kept;
  }
  const bool value = co_await peer->getRemoteControlSettingCloseConfirm();
  remoteControlSettingCloseConfirm = value;
  co_return value;
}

QCoro::Task<> RdPropertyData::saveRemoteControlSettingCloseConfirm() {
  std::shared_ptr<RdPropertyPeer> peer = desktopConnector;
  if (!peer) co_return;
  co_await peer->setRemoteControlSettingCloseConfirm(false);
}
