// HostStoreManager: the remembered remote-desktop settings and file-manager folders of a host.

#include <type_traits>

#include "host_store_manager.h"
#include "host_store_manager_p.h"

using namespace Qt::Literals::StringLiterals;

namespace hsm = host_store_manager_detail;

namespace {

enum class DesktopWrite { byRecovery, always };

// Reads one field of the record `get` finds (by recovery, or freshly loaded), in the host's step.
template <typename Field>
QCoro::Task<std::invoke_result_t<Field, const HostStoreModel&>> readDesktop(QString id, bool byRecovery,
                                                                              Field field) {
  const FifoAsyncMutex::Guard step = co_await hsm::hostStep(id).lock();
  QCoro::Task<std::shared_ptr<HostStoreModel>> getting = byRecovery ? hsm::byRecovery(id) : hsm::load(id);
  const std::shared_ptr<HostStoreModel> record = co_await std::move(getting);
  co_return field(*record);
}

// Loads the host's record, changes it and writes it; by recovery, a change while recovery is off
// stays in memory and answers true.
template <typename Change>
QCoro::Task<bool> updateDesktop(QString id, DesktopWrite mode, Change change) {
  const FifoAsyncMutex::Guard step = co_await hsm::hostStep(id).lock();
  QCoro::Task<std::shared_ptr<HostStoreModel>> loading = hsm::load(id);
  std::shared_ptr<HostStoreModel> record = co_await std::move(loading);
  change(*record);
  if (mode == DesktopWrite::byRecovery && !hsm::recoveryOn()) co_return true;
  QCoro::Task<bool> writing = hsm::write(id, std::move(record));
  co_return co_await std::move(writing);
}

const HostStoreDesktopModel& sharedDefault() {
  static const HostStoreDesktopModel record = HostStoreModel::fromJson({}).desktop();
  return record;
}

QVariant optionalVariant(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

}  // namespace

QCoro::Task<qint64> HostStoreManager::getCurrentFps(QString id) {
  return readDesktop(std::move(id), true, [](const HostStoreModel& r) { return r.desktop().currentFps; });
}

QCoro::Task<bool> HostStoreManager::updateCurrentFps(qint64 fps, QString id) {
  if (id.isEmpty()) return []() -> QCoro::Task<bool> { co_return false; }();
  return updateDesktop(std::move(id), DesktopWrite::byRecovery,
                       [fps](HostStoreModel& r) { r.desktop().currentFps = fps; });
}

QCoro::Task<qint64> HostStoreManager::getCurrentClarity(QString id) {
  return readDesktop(std::move(id), true, [](const HostStoreModel& r) { return r.desktop().currentClarity; });
}

QCoro::Task<bool> HostStoreManager::updateCurrentClarity(qint64 level, QString id) {
  if (id.isEmpty()) return []() -> QCoro::Task<bool> { co_return false; }();
  return updateDesktop(std::move(id), DesktopWrite::byRecovery,
                       [level](HostStoreModel& r) { r.desktop().currentClarity = level; });
}

QCoro::Task<std::optional<RDisplaySettingItem>> HostStoreManager::currentDisplaySetting(QString id) {
  return readDesktop(std::move(id), true,
                     [](const HostStoreModel& r) { return r.desktop().currentDisplaySetting; });
}

QCoro::Task<bool> HostStoreManager::updateCurrentDisplaySetting(std::optional<RDisplaySettingItem> item, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::byRecovery,
                       [item](HostStoreModel& r) { r.desktop().currentDisplaySetting = item; });
}

QCoro::Task<bool> HostStoreManager::currentPlayOtherVoice(QString id) {
  return readDesktop(std::move(id), true, [](const HostStoreModel& r) { return r.desktop().currentPlayOtherVoice; });
}

QCoro::Task<bool> HostStoreManager::updatePlayOtherVoice(bool value, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::byRecovery,
                       [value](HostStoreModel& r) { r.desktop().currentPlayOtherVoice = value; });
}

QCoro::Task<DesktopMode> HostStoreManager::currentDesktopMode(QString id) {
  return readDesktop(std::move(id), true, [](const HostStoreModel& r) { return r.desktop().currentDesktopMode; });
}

QCoro::Task<bool> HostStoreManager::updateCurrentDesktopMode(qint64 modeValue, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::byRecovery, [modeValue](HostStoreModel& r) {
    r.desktop().currentDesktopMode = desktopModeFromNumber(modeValue);
  });
}

QCoro::Task<bool> HostStoreManager::enableDesktopBackground(QString id) {
  return readDesktop(std::move(id), true,
                     [](const HostStoreModel& r) { return r.desktop().enableDesktopBackground; });
}

QCoro::Task<bool> HostStoreManager::updateEnableDesktopBackground(bool value, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::byRecovery,
                       [value](HostStoreModel& r) { r.desktop().enableDesktopBackground = value; });
}

QCoro::Task<bool> HostStoreManager::updateEnableDesktopDiagnosis(bool value, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::byRecovery,
                       [value](HostStoreModel& r) { r.desktop().enableDesktopDiagnosis = value; });
}

QCoro::Task<QString> HostStoreManager::currentRemoteDesktopProperty(QString id) {
  return readDesktop(std::move(id), true, [](const HostStoreModel& r) {
    return r.desktop().currentRemoteDesktopProperty.value_or(QString());
  });
}

QCoro::Task<bool> HostStoreManager::updateRemoteDesktopProperty(QString text, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::byRecovery,
                       [text](HostStoreModel& r) { r.desktop().currentRemoteDesktopProperty = text; });
}

QCoro::Task<QString> HostStoreManager::currentRemoteDesktopPropertyWithoutSyncCheck(QString id) {
  return readDesktop(std::move(id), false, [](const HostStoreModel& r) {
    return r.desktop().currentRemoteDesktopPropertyWithoutSyncCheck.value_or(QString());
  });
}

QCoro::Task<bool> HostStoreManager::updateRemoteDesktopPropertyWithoutSyncCheck(QString text, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::always, [text](HostStoreModel& r) {
    r.desktop().currentRemoteDesktopPropertyWithoutSyncCheck = text;
  });
}

QCoro::Task<bool> HostStoreManager::agreeDesktopDiagnosis(QString id) {
  return readDesktop(std::move(id), false, [](const HostStoreModel& r) { return r.desktop().agreeDesktopDiagnosis; });
}

QCoro::Task<bool> HostStoreManager::updateAgreeDesktopDiagnosis(bool value, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::always,
                       [value](HostStoreModel& r) { r.desktop().agreeDesktopDiagnosis = value; });
}

QCoro::Task<bool> HostStoreManager::getAutomaticRcMute(QString id) {
  return readDesktop(std::move(id), false, [](const HostStoreModel& r) { return r.desktop().automaticRcMute; });
}

QCoro::Task<bool> HostStoreManager::updateAutomaticRcMute(bool value, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::always,
                       [value](HostStoreModel& r) { r.desktop().automaticRcMute = value; });
}

QCoro::Task<bool> HostStoreManager::enablePrivacyScreen(QString id) {
  return readDesktop(std::move(id), false, [](const HostStoreModel& r) { return r.desktop().enablePrivacyScreen; });
}

QCoro::Task<bool> HostStoreManager::updateEnablePrivacyScreen(bool value, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::always,
                       [value](HostStoreModel& r) { r.desktop().enablePrivacyScreen = value; });
}

QCoro::Task<bool> HostStoreManager::enablePrivacyScreenAuto(QString id) {
  return readDesktop(std::move(id), false,
                     [](const HostStoreModel& r) { return r.desktop().enablePrivacyScreenAuto; });
}

QCoro::Task<bool> HostStoreManager::updateEnablePrivacyScreenAuto(bool value, QString id) {
  return updateDesktop(std::move(id), DesktopWrite::always,
                       [value](HostStoreModel& r) { r.desktop().enablePrivacyScreenAuto = value; });
}

QCoro::Task<std::optional<BubbleAnchorPointScale>> HostStoreManager::bubbleAnchorPointScale(QString id) {
  return readDesktop(std::move(id), false,
                     [](const HostStoreModel& r) { return r.desktop().bubbleAnchorPointScale; });
}

QCoro::Task<bool> HostStoreManager::updateBubbleAnchorPointScale(std::optional<BubbleAnchorPointScale> position,
                                                                 QString id) {
  return updateDesktop(std::move(id), DesktopWrite::always,
                       [position](HostStoreModel& r) { r.desktop().bubbleAnchorPointScale = position; });
}

QCoro::Task<bool> HostStoreManager::getCloudRecordRememberSwitch(QString id) {
  return readDesktop(std::move(id), false,
                     [](const HostStoreModel& r) { return r.desktop().cloudRecordRememberSwitch; });
}

QCoro::Task<bool> HostStoreManager::setCloudRecordRememberSwitch(QString id, bool value) {
  return updateDesktop(std::move(id), DesktopWrite::always,
                       [value](HostStoreModel& r) { r.desktop().cloudRecordRememberSwitch = value; });
}

QCoro::Task<RenderMode> HostStoreManager::currentRenderMode(QString id) {
  return readDesktop(std::move(id), false, [](const HostStoreModel& r) { return r.desktop().currentRenderMode; });
}

bool HostStoreManager::enableDesktopDiagnosis() { return sharedDefault().enableDesktopDiagnosis; }
DesktopResolutionType HostStoreManager::getResolutionType() { return sharedDefault().fit; }
bool HostStoreManager::currentOperateRemoteMouse() { return sharedDefault().currentOperateRemoteMouse; }
bool HostStoreManager::currentSyncClipboardText() { return sharedDefault().currentSyncClipboardText; }
bool HostStoreManager::currentClipboardFileTransfer() { return sharedDefault().currentClipboardFileTransfer; }
bool HostStoreManager::currentSendClipboardContent() { return sharedDefault().currentSendClipboardContent; }
bool HostStoreManager::currentAcceptClipboardContent() { return sharedDefault().currentAcceptClipboardContent; }

QCoro::Task<QVariantMap> HostStoreManager::getRemoteFileLastPath(QString id) {
  return readDesktop(std::move(id), false, [](const HostStoreModel& r) {
    const HostStoreRemoteFileModel& paths = r.remoteFile();
    return QVariantMap{{u"lastLocalPath"_s, optionalVariant(paths.lastLocalPath)},
                       {u"lastRemotePath"_s, optionalVariant(paths.lastRemotePath)},
                       {u"historyRemotePath"_s, paths.historyRemotePath ? QVariant(*paths.historyRemotePath)
                                                                        : QVariant()}};
  });
}

QCoro::Task<bool> HostStoreManager::setRemoteFileLastPath(std::optional<QStringList> history,
                                                          std::optional<QString> localPath,
                                                          std::optional<QString> remotePath, QString id) {
  {
    const FifoAsyncMutex::Guard step = co_await hsm::hostStep(id).lock();
    QCoro::Task<std::shared_ptr<HostStoreModel>> getting = hsm::cached(id);
    const std::shared_ptr<HostStoreModel> record = co_await std::move(getting);
    HostStoreRemoteFileModel& paths = record->remoteFile();
    if (localPath == paths.lastLocalPath && remotePath == paths.lastRemotePath && history == paths.historyRemotePath) {
      co_return true;
    }
    if (localPath) paths.lastLocalPath = localPath;
    if (remotePath) paths.lastRemotePath = remotePath;
    if (history) paths.historyRemotePath = history;
  }
  updateHostInfo(id);
  co_return true;
}
