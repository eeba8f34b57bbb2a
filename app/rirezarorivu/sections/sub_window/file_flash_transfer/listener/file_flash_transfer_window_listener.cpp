#include "file_flash_transfer_window_listener.h"

#include <QtCore/QCborArray>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

#include <exception>
#include <memory>
#include <utility>

#include "app_localizations.h"
#include "app_sub_windows_listener_manager.h"
#include "file_flash_transfer_notifier.h"
#include "global.h"
#include "l10n.h"
#include "main_window_listener.h"
#include "pexa_map.h"
#include "pexa_router.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kWindowListenerTag = u"[file_flash_transfer_window_listener]"_s;

using Handler = QCoro::Task<QCborValue> (*)(FileFlashTransferWindowListener::Reach, QCborMap);

// Payload values arrive as text; a number or flag sent as itself reads the same.
QString text(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isUndefined() || value.isNull()) return {};
  return value.toVariant().toString();
}

double decimal(const PexaMap& map, const QString& key) { return map.safeDoubleValue(key); }

}  // namespace

FileFlashTransferWindowListener::Reach FileFlashTransferWindowListener::engineReach() {
  Reach reach;
  reach.notifier = [] { return ProviderScope::maybeRead<FileFlashTransferNotifier>(); };
  reach.sendFileFlashTransfer = [](QList<FileFlashTransferModel> files) {
    return MainWindowListener::sendFileFlashTransfer(std::move(files));
  };
  reach.dialogContext = []() -> const QWidget* { return Global::appContextOrNull(); };
  return reach;
}

void FileFlashTransferWindowListener::initListenerFromMainWindow() { initListenerFromMainWindow(engineReach()); }

void FileFlashTransferWindowListener::initListenerFromMainWindow(Reach reach) {
  const QList<std::pair<QString, Handler>> handlers{
      {u"syncFileFlashTransferHost"_s, &_runMethodSyncFileFlashTransferHost},
      {u"syncFileTransferProgress"_s, &_runMethodSendFileTransferProgress},
      {u"sendFileTransferConflict"_s, &_runMethodSendFileTransferConflict},
      {u"remoteFileConnectSuccess"_s, &_runMethodRemoteFileConnectStatus},
      {u"fileReadyAddTransferList"_s, &_runMethodFileReadyAddTransferList},
      {u"fileTransferStateChange"_s, &_runMethodFileTransferStateChange},
      {u"fileAlreadyCanceled"_s, &_runMethodFileAlreadyCanceled},
      {u"fileAlreadyDeleted"_s, &_runMethodFileAlreadyDeleted},
      {u"fileAlreadyPaused"_s, &_runMethodFileAlreadyPausedOrResumed},
  };
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  // Named, not bound: clang 14 (the fuzz build) cannot capture a structured binding.
  for (const auto& entry : handlers) {
    const auto handler = entry.second;
    table.addMethodListener(
        entry.first, [reach, handler](QCborMap payload) { return handler(reach, std::move(payload)); }, notConfigTarget(),
        false);
  }
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodSyncFileFlashTransferHost(Reach reach,
                                                                                            QCborMap payload) {
  FileFlashTransferNotifier* notifier = reach.notifier();
  if (!notifier) co_return QCborValue();
  try {
    std::shared_ptr<VNHost> host;
    const QCborValue json = payload.value(u"host"_s);
    if (json.isMap()) {
      if (!json.toMap().isEmpty()) host = VNHost::fromRemotesJson(json);
    } else if (!json.isUndefined()) {
      VnLogger::error(kWindowListenerTag + u"[_runMethodSyncFileFlashTransferHost] host json is not map"_s);
    }
    notifier->setHost(std::move(host));
    const qint64 index = PexaMap(payload).nullableIntValue(u"detectorType"_s).value_or(0);
    notifier->setDetectorType(FileFlashTransferDetectorTypes::fromIndex(index));
  } catch (const std::exception& error) {
    VnLogger::error(kWindowListenerTag + u"[_runMethodSyncFileFlashTransferHost] decode host json error: "_s +
                    QString::fromUtf8(error.what()));
  }
  co_return QCborValue();
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodSendFileTransferProgress(Reach reach,
                                                                                           QCborMap payload) {
  if (FileFlashTransferNotifier* notifier = reach.notifier()) {
    const PexaMap map(payload);
    notifier->updateFileTransferProgress(decimal(map, u"currentSize"_s), map.safeStringValue(u"sourcePath"_s),
                                         decimal(map, u"totalSize"_s), map.safeStringValue(u"initDateTime"_s),
                                         map.safeStringValue(u"targetPath"_s));
  }
  co_return QCborValue();
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodSendFileTransferConflict(Reach reach,
                                                                                           QCborMap payload) {
  const PexaMap map(payload);
  const QString fullPath = map.safeStringValue(u"full_path"_s);
  const QWidget* context = reach.dialogContext ? reach.dialogContext() : nullptr;
  if (!context) {
    VnLogger::warning(kWindowListenerTag + u"[_runMethodSendFileTransferConflict] no window to ask in, answering false"_s);
    co_return QCborValue(false);
  }
  const AppLocalizations& texts = getLocalizations(context);
  const QString cancelText = map.safeStringValue(u"cancelText"_s);
  const QString sureText = map.safeStringValue(u"sureText"_s);
  // Which button closed the dialog: only the cancel button drops the file.
  auto canceled = std::make_shared<bool>(false);
  RouterDialog::ModalDialogOptions options;
  options.title = map.safeStringValue(u"title"_s);
  options.content = map.safeStringValue(u"content"_s);
  options.width = 320;
  options.barrierDismissible = false;
  options.cancelText = cancelText.isEmpty() ? texts.cancel() : cancelText;
  options.sureText = sureText.isEmpty() ? texts.confirm() : sureText;
  options.sureCallback = [](QWidget* dialog) {
    if (dialog) PexaRouter::pop(dialog, false, true);
  };
  options.cancelCallback = [canceled](QWidget* dialog) {
    *canceled = true;
    if (dialog) PexaRouter::pop(dialog, false, false);
  };
  QCoro::Task<QVariant> asking = RouterDialog::showModalDialog(context, std::move(options));
  const QVariant answer = co_await std::move(asking);
  const bool agreed = answer.typeId() == QMetaType::Bool && answer.toBool();
  if (*canceled) {
    if (FileFlashTransferNotifier* notifier = reach.notifier()) notifier->cancelWaitAddTransferFiles(fullPath);
  }
  co_return QCborValue(agreed);
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodRemoteFileConnectStatus(Reach reach,
                                                                                          QCborMap payload) {
  const bool succeed = PexaMap(payload).safeBoolValue(u"succeed"_s);
  FileFlashTransferNotifier* notifier = reach.notifier();
  if (!notifier) co_return QCborValue();
  QPointer<FileFlashTransferNotifier> alive(notifier);
  if (succeed && !notifier->waitAddToTransferFiles().isEmpty() && reach.sendFileFlashTransfer) {
    QList<FileFlashTransferModel> files;
    for (const auto& entry : notifier->waitAddToTransferFiles()) files << entry->file;
    QCoro::Task<QCborMap> sending = reach.sendFileFlashTransfer(files);
    const QCborMap answer = co_await std::move(sending);
    if (!alive) co_return QCborValue();
    // A refused resend leaves the files waiting for the next send instead of marking them sent.
    if (PexaMap(answer).safeBoolValue(u"succeed"_s)) notifier->markWaitingAsAdded();
  }
  notifier->setIsConnected(succeed);
  co_return QCborValue();
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodFileReadyAddTransferList(Reach reach,
                                                                                           QCborMap payload) {
  const QCborValue list = payload.value(u"fileList"_s);
  FileFlashTransferNotifier* notifier = reach.notifier();
  if (!notifier || !list.isArray()) co_return QCborValue();
  QList<QVariantMap> files;
  for (const QCborValue& item : list.toArray()) {
    QVariantMap file;
    if (item.isMap()) {
      const QCborMap map = item.toMap();
      for (const QString& key : {u"file_name"_s, u"sourcePath"_s, u"targetPath"_s, u"initDateTime"_s}) {
        file.insert(key, text(map.value(key)));
      }
    }
    files << file;
  }
  notifier->fileAlreadyAddToTransferFiles(files);
  co_return QCborValue();
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodFileTransferStateChange(Reach reach,
                                                                                          QCborMap payload) {
  if (FileFlashTransferNotifier* notifier = reach.notifier()) {
    const PexaMap map(payload);
    notifier->updateFileTransferState(int(map.nullableIntValue(u"eventId"_s).value_or(0)),
                                      map.safeBoolValue(u"succeed"_s), map.safeStringValue(u"failureReason"_s));
  }
  co_return QCborValue();
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodFileAlreadyCanceled(Reach reach,
                                                                                      QCborMap payload) {
  if (FileFlashTransferNotifier* notifier = reach.notifier()) {
    const PexaMap map(payload);
    notifier->fileAlreadyCanceled(map.safeStringValue(u"full_path"_s), map.safeStringValue(u"initDateTime"_s));
  }
  co_return QCborValue();
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodFileAlreadyDeleted(Reach reach, QCborMap payload) {
  if (FileFlashTransferNotifier* notifier = reach.notifier()) {
    const PexaMap map(payload);
    notifier->fileAlreadyDeleted(map.safeStringValue(u"full_path"_s), map.safeStringValue(u"initDateTime"_s));
  }
  co_return QCborValue();
}

QCoro::Task<QCborValue> FileFlashTransferWindowListener::_runMethodFileAlreadyPausedOrResumed(Reach reach,
                                                                                             QCborMap payload) {
  if (FileFlashTransferNotifier* notifier = reach.notifier()) {
    notifier->fileAlreadyPausedOrResumed(PexaMap(payload).safeBoolValue(u"isResumed"_s));
  }
  co_return QCborValue();
}
