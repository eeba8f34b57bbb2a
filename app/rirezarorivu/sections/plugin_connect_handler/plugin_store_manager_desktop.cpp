// Per-host session settings: both sides of the messages that read and write the desktop and
// remote-file parts of a host's record.

#include <QtCore/QCborArray>

#include "host_store_manager.h"
#include "plugin_store_manager.h"
#include "plugin_store_manager_p.h"
#include "plugin_store_payload.h"
#include "r_display_setting_item.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store;

namespace {

const QString kId = QStringLiteral("remoteid");

// Readers and updaters of one value by host id, for the rows that differ only in the store call.
template <typename T>
using Reader = QCoro::Task<T> (*)(QString);
template <typename T>
using Updater = QCoro::Task<bool> (*)(T, QString);

template <typename T>
QCoro::Task<QCborValue> readValue(QCborMap payload, Reader<T> read) {
  QCoro::Task<T> reading = read(PluginStorePayload(payload).text(kId));
  co_return QCborValue(co_await std::move(reading));
}

QCoro::Task<QCborValue> updateFlag(QCborMap payload, QString key, Updater<bool> update) {
  const PluginStorePayload p(payload);
  const QString id = p.text(kId);
  const bool value = p.flag(key);
  QCoro::Task<bool> writing = update(value, id);
  co_return co_await std::move(writing);
}

QCoro::Task<QCborValue> updateNumber(QCborMap payload, QString key, Updater<qint64> update) {
  const PluginStorePayload p(payload);
  const QString id = p.text(kId);
  const qint64 value = p.number(key);
  QCoro::Task<bool> writing = update(value, id);
  co_return co_await std::move(writing);
}

QCoro::Task<QCborValue> updateText(QCborMap payload, QString key, Updater<QString> update) {
  const PluginStorePayload p(payload);
  const QString id = p.text(kId);
  const QString value = p.text(key);
  QCoro::Task<bool> writing = update(value, id);
  co_return co_await std::move(writing);
}

// The rows whose handler does nothing but read "remoteid" and answer a fixed value.
QCoro::Task<QCborValue> answerFixed(QCborMap payload, QCborValue answer) {
  PluginStorePayload(payload).text(kId);
  co_return answer;
}

WindowMethod fixedAnswer(QCborValue answer) {
  return [answer](QCborMap payload) { return answerFixed(std::move(payload), answer); };
}

// Updates that store nothing; they answer true once their keys read.
QCoro::Task<QCborValue> answerStoredNothing(QCborMap payload, QString valueKey, bool isNumber) {
  const PluginStorePayload p(payload);
  p.text(kId);
  if (isNumber) {
    p.number(valueKey);
  } else {
    p.flag(valueKey);
  }
  co_return true;
}

WindowMethod storesNothing(QString valueKey, bool isNumber) {
  return [valueKey, isNumber](QCborMap payload) {
    return answerStoredNothing(std::move(payload), valueKey, isNumber);
  };
}

QCoro::Task<QCborValue> runMethodCurrentDisplaySetting(QCborMap payload) {
  QCoro::Task<std::optional<RDisplaySettingItem>> reading =
      HostStoreManager::currentDisplaySetting(PluginStorePayload(payload).text(kId));
  const std::optional<RDisplaySettingItem> item = co_await std::move(reading);
  if (!item) co_return nullAnswer();
  co_return QString::fromUtf8(item->toJson());
}

QCoro::Task<QCborValue> runMethodUpdateCurrentDisplaySetting(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(kId);
  const std::optional<QString> text = p.optionalText(u"item"_s);
  if (!text) co_return false;
  QCoro::Task<bool> writing =
      HostStoreManager::updateCurrentDisplaySetting(RDisplaySettingItem::fromJson(*text), id);
  co_return co_await std::move(writing);
}

QCoro::Task<QCborValue> runMethodCurrentDesktopMode(QCborMap payload) {
  QCoro::Task<DesktopMode> reading =
      HostStoreManager::currentDesktopMode(PluginStorePayload(payload).text(kId));
  co_return desktopModeNumber(co_await std::move(reading));
}

QCoro::Task<QCborValue> runMethodCurrentRenderMode(QCborMap payload) {
  QCoro::Task<RenderMode> reading =
      HostStoreManager::currentRenderMode(PluginStorePayload(payload).text(kId));
  co_return renderModeNumber(co_await std::move(reading));
}

QCoro::Task<QCborValue> runMethodBubbleAnchorPointScale(QCborMap payload) {
  QCoro::Task<std::optional<BubbleAnchorPointScale>> reading =
      HostStoreManager::bubbleAnchorPointScale(PluginStorePayload(payload).text(kId));
  const std::optional<BubbleAnchorPointScale> scale = co_await std::move(reading);
  if (!scale) co_return nullAnswer();
  co_return QString::fromUtf8(scale->toJson());
}

QCoro::Task<QCborValue> runMethodUpdateBubbleAnchorPointScale(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(kId);
  const std::optional<QString> text = p.optionalText(u"item"_s);
  if (!text) co_return false;
  QCoro::Task<bool> writing =
      HostStoreManager::updateBubbleAnchorPointScale(BubbleAnchorPointScale::fromJson(*text), id);
  co_return co_await std::move(writing);
}

QCoro::Task<QCborValue> runMethodSetCloudRecordRememberSwitch(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(kId);
  const bool value = p.flag(u"isRemember"_s);
  QCoro::Task<bool> writing = HostStoreManager::setCloudRecordRememberSwitch(id, value);
  co_await std::move(writing);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodGetRemoteFileLastAccessPath(QCborMap payload) {
  const QString id = PluginStorePayload(payload).text(kId);
  if (id.isEmpty()) co_return QCborMap();
  QCoro::Task<QVariantMap> reading = HostStoreManager::getRemoteFileLastPath(id);
  const QVariantMap paths = co_await std::move(reading);
  HostStoreRemoteFileModel model = HostStoreRemoteFileModel::fromJson(QCborMap::fromVariantMap(paths));
  co_return model.toJson();
}

QCoro::Task<QCborValue> runMethodSetRemoteFileLastAccessPath(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(kId);
  // Wrong kinds fail before anything changes: a path is a text, the history a list of texts.
  const QStringList pathKeys{u"lastLocalPath"_s, u"lastRemotePath"_s};
  for (const QString& key : pathKeys) {
    const QCborValue value = p.value(key);
    if (!value.isNull() && !value.isUndefined() && !value.isString()) {
      throw PluginStorePayloadError("payload key \"" + key.toStdString() + "\" is not a text");
    }
  }
  const std::optional<QStringList> history = p.optionalTextList(u"historyRemotePath"_s);
  const std::optional<QString> local = p.optionalText(u"lastLocalPath"_s);
  const std::optional<QString> remote = p.optionalText(u"lastRemotePath"_s);
  if (id.isEmpty()) co_return false;
  QCoro::Task<bool> writing = HostStoreManager::setRemoteFileLastPath(history, local, remote, id);
  co_return co_await std::move(writing);
}

using HSM = HostStoreManager;

WindowMethod reads(Reader<qint64> read) {
  return [read](QCborMap payload) { return readValue<qint64>(std::move(payload), read); };
}
WindowMethod reads(Reader<bool> read) {
  return [read](QCborMap payload) { return readValue<bool>(std::move(payload), read); };
}
WindowMethod reads(Reader<QString> read) {
  return [read](QCborMap payload) { return readValue<QString>(std::move(payload), read); };
}
WindowMethod updatesFlag(QString key, Updater<bool> update) {
  return [key, update](QCborMap payload) { return updateFlag(std::move(payload), key, update); };
}
WindowMethod updatesNumber(QString key, Updater<qint64> update) {
  return [key, update](QCborMap payload) { return updateNumber(std::move(payload), key, update); };
}
WindowMethod updatesText(QString key, Updater<QString> update) {
  return [key, update](QCborMap payload) { return updateText(std::move(payload), key, update); };
}

}  // namespace

QList<HandlerEntry> plugin_store::desktopHandlers() {
  return {
      // Settings that follow the remote settings sync switch.
      {u"HostStoreGetCurrentFps"_s, reads(&HSM::getCurrentFps)},
      {u"HostStoreUpdateCurrentFps"_s, updatesNumber(u"fps"_s, &HSM::updateCurrentFps)},
      {u"methodGetCurrentClarity"_s, reads(&HSM::getCurrentClarity)},
      {u"HostStoreUpdateCurrentClarity"_s, updatesNumber(u"clarity"_s, &HSM::updateCurrentClarity)},
      {u"HostStoreCurrentDisplaySetting"_s, runMethodCurrentDisplaySetting},
      {u"HostStoreUpdateCurrentDisplaySetting"_s, runMethodUpdateCurrentDisplaySetting},
      {u"HostStoreCurrentPlayOtherVoice"_s, reads(&HSM::currentPlayOtherVoice)},
      {u"HostStoreGetUpdateCurrentPlayOtherVoice"_s, updatesFlag(u"enable"_s, &HSM::updatePlayOtherVoice)},
      {u"HostStoreCurrentRemoteDesktopProperty"_s, reads(&HSM::currentRemoteDesktopProperty)},
      {u"HostStoreUpdateRemoteDesktopProperty"_s, updatesText(u"json"_s, &HSM::updateRemoteDesktopProperty)},
      {u"HostStoreCurrentDesktopMode"_s, runMethodCurrentDesktopMode},
      {u"HostStoreUpdateCurrentDesktopMode"_s, updatesNumber(u"mode"_s, &HSM::updateCurrentDesktopMode)},
      {u"HostStoreEnableDesktopBackground"_s, reads(&HSM::enableDesktopBackground)},
      {u"HostStoreUpdateEnableDesktopBackground"_s,
       updatesFlag(u"enable"_s, &HSM::updateEnableDesktopBackground)},
      {u"HostStoreUpdateDesktopDiagnosis"_s, updatesFlag(u"enable"_s, &HSM::updateEnableDesktopDiagnosis)},
      // Settings kept per host whatever the switch says.
      {u"HostStoreBubbleAnchorPointScale"_s, runMethodBubbleAnchorPointScale},
      {u"HostStoreUpdateBubbleAnchorPointScale"_s, runMethodUpdateBubbleAnchorPointScale},
      {u"HostStoreEnablePrivacyScreen"_s, reads(&HSM::enablePrivacyScreen)},
      {u"HostStoreUpdateEnablePrivacyScreen"_s, updatesFlag(u"enable"_s, &HSM::updateEnablePrivacyScreen)},
      {u"HostStoreEnablePrivacyScreenAuto"_s, reads(&HSM::enablePrivacyScreenAuto)},
      {u"HostStoreUpdateEnablePrivacyScreenAuto"_s,
       updatesFlag(u"enable"_s, &HSM::updateEnablePrivacyScreenAuto)},
      {u"HostStoreGetAutomaticRcMute"_s, reads(&HSM::getAutomaticRcMute)},
      {u"HostStoreUpdateAutomaticRcMute"_s, updatesFlag(u"enable"_s, &HSM::updateAutomaticRcMute)},
      {u"HostStoreAgreeDesktopDiagnosis"_s, reads(&HSM::agreeDesktopDiagnosis)},
      {u"HostStoreUpdateAgreeDesktopDiagnosis"_s, updatesFlag(u"agree"_s, &HSM::updateAgreeDesktopDiagnosis)},
      {u"HostStoreCurrentRemoteDesktopPropertyWithoutSyncCheck"_s,
       reads(&HSM::currentRemoteDesktopPropertyWithoutSyncCheck)},
      {u"HostStoreUpdateRemoteDesktopPropertyWithoutSyncCheck"_s,
       updatesText(u"json"_s, &HSM::updateRemoteDesktopPropertyWithoutSyncCheck)},
      {u"methodGetCloudRecordRememberSwitch"_s, reads(&HSM::getCloudRecordRememberSwitch)},
      {u"methodSetCloudRecordRememberSwitch"_s, runMethodSetCloudRecordRememberSwitch},
      {u"HostStoreCurrentRenderMode"_s, runMethodCurrentRenderMode},
      // Values of the shared default record.
      {u"HostStoreGetResolutionType"_s, fixedAnswer(desktopResolutionTypeIndex(HSM::getResolutionType()))},
      {u"HostStoreEnableDesktopDiagnosis"_s, fixedAnswer(HSM::enableDesktopDiagnosis())},
      {u"HostStoreCurrentOperateRemoteMouse"_s, fixedAnswer(HSM::currentOperateRemoteMouse())},
      {u"HostStoreCurrentSyncClipboardText"_s, fixedAnswer(HSM::currentSyncClipboardText())},
      {u"HostStoreCurrentClipboardFileTransfer"_s, fixedAnswer(HSM::currentClipboardFileTransfer())},
      {u"HostStoreCurrentSendClipboardContent"_s, fixedAnswer(HSM::currentSendClipboardContent())},
      {u"HostStoreCurrentAccecpClipboardContent"_s, fixedAnswer(HSM::currentAcceptClipboardContent())},
      // Updates that store nothing.
      {u"HostStoreUpdateResolutionType"_s, storesNothing(u"type"_s, true)},
      {u"HostStoreUpdateCurrentRenderMode"_s, storesNothing(u"mode"_s, true)},
      {u"HostStoreUpdateOperateRemoteMouse"_s, storesNothing(u"enable"_s, false)},
      {u"HostStoreUpdateSyncClipboardText"_s, storesNothing(u"enable"_s, false)},
      {u"HostStoreUpdateClipboardFileTransfer"_s, storesNothing(u"enable"_s, false)},
      {u"HostStoreUpdateSendClipboardContent"_s, storesNothing(u"enable"_s, false)},
      {u"HostStoreUpdateAccecpClipboardContent"_s, storesNothing(u"enable"_s, false)},
      // The file manager's last folders.
      {u"HostStoreGetRemoteFileLastAccessPath"_s, runMethodGetRemoteFileLastAccessPath},
      {u"HostStoreSetRemoteFileLastAccessPath"_s, runMethodSetRemoteFileLastAccessPath},
  };
}

// Session side.

QCoro::Task<QString> PluginStoreManager::currentRemoteDesktopProperty(QString remoteId) {
  return askText(u"HostStoreCurrentRemoteDesktopProperty"_s, cborMap(kId, remoteId));
}

QCoro::Task<bool> PluginStoreManager::updateRemoteDesktopProperty(QString json, QString remoteId) {
  return askFlag(u"HostStoreUpdateRemoteDesktopProperty"_s, cborMap(kId, remoteId, u"json"_s, json));
}

QCoro::Task<std::optional<BubbleAnchorPointScale>> PluginStoreManager::bubbleAnchorPointScale(
    QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreBubbleAnchorPointScale"_s, cborMap(kId, remoteId));
  const QCborValue answer = co_await std::move(asking);
  if (answer.isNull() || answer.isUndefined()) co_return std::nullopt;
  co_return BubbleAnchorPointScale::fromJson(answerText(answer));
}

QCoro::Task<bool> PluginStoreManager::updateBubbleAnchorPointScale(BubbleAnchorPointScale scale,
                                                                   QString remoteId) {
  return askFlag(u"HostStoreUpdateBubbleAnchorPointScale"_s,
                 cborMap(kId, remoteId, u"item"_s, QString::fromUtf8(scale.toJson())));
}

QCoro::Task<DesktopResolutionType> PluginStoreManager::getResolutionType(QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetResolutionType"_s, cborMap(kId, remoteId));
  co_return desktopResolutionTypeFromIndex(answerNumber(co_await std::move(asking)));
}

QCoro::Task<bool> PluginStoreManager::getCloudRecordRememberSwitch(QString remoteId) {
  return askFlag(u"methodGetCloudRecordRememberSwitch"_s, cborMap(kId, remoteId));
}

QCoro::Task<> PluginStoreManager::setCloudRecordRememberSwitch(QString remoteId, bool isRemember) {
  return askDone(u"methodSetCloudRecordRememberSwitch"_s,
                 cborMap(kId, remoteId, u"isRemember"_s, isRemember));
}

QCoro::Task<HostStoreRemoteFileModel> PluginStoreManager::getRemoteFileLastAccessPath(QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetRemoteFileLastAccessPath"_s, cborMap(kId, remoteId));
  const QCborValue answer = co_await std::move(asking);
  co_return answer.isMap() ? HostStoreRemoteFileModel::fromJson(answer.toMap()) : HostStoreRemoteFileModel();
}

QCoro::Task<bool> PluginStoreManager::setRemoteFileLastAccessPath(
    std::optional<QStringList> historyRemotePath, std::optional<QString> lastLocalPath,
    std::optional<QString> lastRemotePath, QString remoteId) {
  const QCborValue null(QCborValue::Null);
  QCborMap payload = cborMap(
      kId, remoteId, u"lastLocalPath"_s, lastLocalPath ? QCborValue(*lastLocalPath) : null,
      u"lastRemotePath"_s, lastRemotePath ? QCborValue(*lastRemotePath) : null, u"historyRemotePath"_s,
      historyRemotePath ? QCborValue(QCborArray::fromStringList(*historyRemotePath)) : null);
  QCoro::Task<QCborValue> asking = ask(u"HostStoreSetRemoteFileLastAccessPath"_s, std::move(payload));
  co_return answerFlag(co_await std::move(asking));
}
