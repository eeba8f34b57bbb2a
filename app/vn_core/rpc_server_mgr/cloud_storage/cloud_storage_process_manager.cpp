#include "cloud_storage_process_manager.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "cloud_storage_platform.h"
#include "console_print.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::cloud_storage_manager {

QCoro::Task<void> runDetached(QCoro::Task<void> task, QString failureLine) {
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    VnLogger::error(failureLine + QString::fromUtf8(error.what()));
  }
}

}  // namespace vn::cloud_storage_manager

using vn::cloud_storage_manager::runDetached;

CloudStorageProcessManager& CloudStorageProcessManager::instance() {
  static CloudStorageProcessManager manager;
  return manager;
}

void CloudStorageProcessManager::setEnvironment(std::shared_ptr<ICloudStorageEnvironment> environment,
                                                std::shared_ptr<ICloudStoragePlatform> platform) {
  _environment = std::move(environment);
  _platform = std::move(platform);
}

std::shared_ptr<CloudStorageProcess> CloudStorageProcessManager::getProcess(const QString& key) {
  auto it = _processes.find(key);
  if (it == _processes.end()) {
    if (!_platform) {
      _platform = makeSystemCloudStoragePlatform();
    }
    it = _processes.insert(key, std::make_shared<CloudStorageProcess>(_environment, _platform));
  }
  return it.value();
}

QString CloudStorageProcessManager::accountKey() const {
  return u"remote"_s + (_environment ? _environment->clientId() : QString());
}

void CloudStorageProcessManager::clearProcess() {
  const QList<std::shared_ptr<CloudStorageProcess>> processes = allProcesses();
  for (const auto& process : processes) {
    runDetached(process->cleanCloudStorage(), u"CloudStorageProcess destroy failed: "_s);
  }
  _currentKey.clear();
  _processes.clear();
}

QCoro::Task<void> CloudStorageProcessManager::handleOpenClientCloudDisk(QVariantList message) {
  try {
    if (message.size() <= 2 || !_environment) {
      co_return;
    }
    bool ok = false;
    const int index = message.at(1).typeId() == QMetaType::QString ? message.at(1).toString().toInt(&ok) : 0;
    const QString text = message.at(2).typeId() == QMetaType::QString ? message.at(2).toString() : QString();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
      throw std::runtime_error("client cloud disk request is not a JSON map");
    }
    const QVariantMap request = document.object().toVariantMap();
    const QString key = u"client"_s + QString::number(ok ? index : 0);
    const QVariant openValue = request.value(u"open"_s);
    const qint64 open = openValue.typeId() == QMetaType::QString ? openValue.toString().toLongLong()
                                                                 : openValue.toLongLong();
    bool result = false;
    if (open != 0) {
      if (containProcess(key)) {
        auto clean = getProcess(key)->cleanCloudStorage();
        co_await std::move(clean);
        removeProcess(key);
      }
      _currentKey = key;
      auto process = getProcess(key);
      auto openDisk = process->openClientCloudDisk(ok ? index : 0, request);
      result = co_await std::move(openDisk);
    } else {
      if (containProcess(key)) {
        runDetached(getProcess(key)->cleanCloudStorage(), u"[cloud_storage_process_manager] clean failed: "_s);
      }
      removeProcess(key);
    }
    if (_environment->isConnect()) {
      _environment->sendOpenClientCloudDiskResponse(ok ? index : 0, result ? 1 : 0);
    }
  } catch (const std::exception& error) {
    vn::c_adapter::consolePrint(u"启动失败: "_s + QString::fromUtf8(error.what()));
  }
}

void CloudStorageProcessManager::handleCloudStorageChannelEvents(const QVariantMap& message) {
  if (!_environment) {
    return;
  }
  const QString event = message.value(u"event"_s).toString();
  const auto process = getProcess(accountKey());
  if (event == u"closeWebPageDialog"_s) {
    _environment->closeGuideDialog();
  } else if (event == u"openCloudStorage"_s) {
    _environment->openSubWindow(u"cloudDisk_install"_s, u"cloudDiskInstallView"_s, false);
    runDetached(process->openCloudStorage(), u"[cloud_storage_process_manager] open failed: "_s);
    _environment->closeGuideDialog();
  } else if (event == u"sureSwitchBindStorage"_s) {
    process->sureSwitchBindCloud(message.value(u"data"_s).toMap());
    _environment->closeGuideDialog();
  }
}

QCoro::Task<void> CloudStorageProcessManager::handleDriverInstallComplete() {
  if (!_environment) {
    co_return;
  }
  auto process = getProcess(_currentKey);
  auto resume = process->cloudStorageInstallCompleteProcess();
  co_await std::move(resume);
}

void CloudStorageProcessManager::handleCloudStorageChannelText(const QString& text) {
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject() || !document.object().contains(u"event"_s)) {
    return;
  }
  handleCloudStorageChannelEvents(document.object().toVariantMap());
}
