// The dialog-page flow, client disks and the cache move of CloudStorageProcess.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "cloud_storage_process.h"
#include "pexa_safe_convert.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::cloud_storage {
QString scriptLiteral(const QString& text);
qint64 requestInt(const QVariant& value);
}  // namespace vn::cloud_storage

void CloudStorageProcess::openDialogWebPage(const QVariantMap& data, PageScript pageScript) {
  if (data.isEmpty()) {
    return;
  }
  const QString pageUrl = vn::tool::textForm(data.value(u"url"_s));
  int width = 400;
  int height = 212;
  const QVariant size = data.value(u"pageSize"_s);
  if (size.typeId() == QMetaType::QVariantMap) {
    width = static_cast<int>(pexaSafeInt(size.toMap().value(u"width"_s)));
    height = static_cast<int>(pexaSafeInt(size.toMap().value(u"height"_s)));
  }
  _pageScript = std::move(pageScript);
  _environment->showGuideDialog(pageUrl, width, height);
}

QString CloudStorageProcess::sureSwitchBindScript(qint64 productId, const QString& clientId, const QString& key) {
  using vn::cloud_storage::scriptLiteral;
  return u"triggerClientEvent('sureSwitchBindStorage', {productid: "_s + QString::number(productId) +
         u",clientid:"_s + scriptLiteral(clientId) + u", key:"_s + scriptLiteral(key) + u"});"_s;
}

void CloudStorageProcess::sureSwitchBindCloud(const QVariantMap& data) {
  if (!_pageScript) {
    VnLogger::warning(u"[cloud_storage_process][sureSwitchBindCloud] no page to answer"_s);
    return;
  }
  _pageScript(sureSwitchBindScript(pexaSafeInt(data.value(u"productid"_s)),
                                   vn::tool::textForm(data.value(u"clientid"_s)),
                                   vn::tool::textForm(data.value(u"key"_s))));
}

QCoro::Task<bool> CloudStorageProcess::openClientCloudDisk(int index, QVariantMap request) {
  using vn::cloud_storage::requestInt;
  clientIndex = index;
  readOnly = requestInt(request.value(u"open"_s)) == 2;
  const QString user = vn::tool::textForm(request.value(u"username"_s));
  const QString secret = vn::tool::textForm(request.value(u"password"_s));
  if (user.isEmpty() || secret.isEmpty()) {
    co_return false;
  }
  showNotice = true;
  username = user;
  password = secret;
  url = vn::tool::textForm(request.value(u"url"_s));
  totalSize = requestInt(request.value(u"total_size"_s));
  clientDisk = true;
  if (isInstallCloudDiskDrive()) {
    auto connect = connectWebDav();
    co_await std::move(connect);
  } else {
    _environment->downloadBinaryFile(u"winfsp.msi"_s, u"0.0.0"_s, u"driver/winfsp"_s, true);
    _environment->openSubWindow(u"cloudDisk_install"_s, u"cloudDiskInstallView"_s, false);
  }
  co_return true;
}

QCoro::Task<bool> CloudStorageProcess::moveCacheDir(QString newDir, QString title) {
  if (hasHelperProcess()) {
    disconnectWebDav();
    stopRcCloneProc();
    restartAfterMove = true;
  }
  const QString oldDir = getCacheDir();
  if (oldDir.isEmpty() || !QFileInfo(oldDir).isDir()) {
    co_return false;
  }
  bool moved = false;
  try {
    auto move = _environment->moveCloudCache(oldDir, newDir, title);
    moved = co_await std::move(move);
  } catch (...) {
    moved = false;
  }
  if (moved && QFileInfo(oldDir).isDir()) {
    // Only an emptied folder goes: the path comes from the service's configuration, and what is
    // left in it after the move is not ours to delete.
    QDir old(oldDir);
    if (!old.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
      VnLogger::warning(u"[cloud_storage_process][moveCacheDir] old cache dir not empty, kept"_s);
    } else if (!old.rmdir(oldDir)) {
      VnLogger::error(u"[cloud_storage_process][moveCacheDir] delete old cache dir error: rmdir failed"_s);
    }
  }
  if (restartAfterMove) {
    restartAfterMove = false;
    clientDisk = false;
    auto connect = connectWebDav();
    co_await std::move(connect);
  }
  co_return moved;
}
