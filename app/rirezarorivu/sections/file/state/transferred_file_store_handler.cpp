#include "transferred_file_store_handler.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>
#include <stdexcept>

#include "box_store.h"
#include "key_value_box.h"
#include "ordered_json.h"
#include "pexa_path_define.h"
#include "sub_window_store.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kParseFailed = u"[transferred_file_store][getTransferredRecord] parse data failed: "_s;

QList<FileTransferItem::Ptr> transferredOnly(const QList<FileTransferItem::Ptr>& items) {
  QList<FileTransferItem::Ptr> kept;
  for (const auto& item : items) {
    if (item->transferState == FileTransferState::transferred) kept.append(item);
  }
  return kept;
}

}  // namespace

FileTransferModel TransferredFileStoreHandler::parseRecord(const std::optional<QString>& text) {
  if (!text) return {};
  try {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
      throw std::invalid_argument("not a JSON object: " + error.errorString().toStdString());
    }
    // One unreadable item must not cost the host its whole history: the next write would
    // replace the record with what was read.
    FileTransferModel model = FileTransferModel::fromJson(
        document.object(), [](const QString& itemError) { VnLogger::error(kParseFailed + itemError); });
    model.downloadList = transferredOnly(model.downloadList);
    model.uploadList = transferredOnly(model.uploadList);
    return model;
  } catch (const std::exception& error) {
    VnLogger::error(kParseFailed + QString::fromUtf8(error.what()));
  }
  return {};
}

QCoro::Task<FileTransferModel> TransferredFileStoreHandler::getTransferredRecord(QString remoteId) {
  QCoro::Task<std::optional<QString>> ask = SubWindowStore::share().getFileTransferredRecord(remoteId);
  const std::optional<QString> text = co_await std::move(ask);
  co_return parseRecord(text);
}

void TransferredFileStoreHandler::updateTransferCacheFileAsync(const QString& remoteId, const FileTransferModel& model) {
  const QString text = QString::fromUtf8(vn::tool::orderedJson(QCborValue(model.toJson())));
  SubWindowStore::share().updateTransferredRecord(text, remoteId);
}

void TransferredFileStoreHandler::addTransferRecordInMemory(const FileTransferItem::Ptr& item, FileTransferModel& model) {
  if (item->transferType == FileTransferType::upload) {
    model.addUploadFile(item);
  } else {
    model.addDownloadFile(item);
  }
}

void TransferredFileStoreHandler::deleteTransferRecordInMemory(const FileTransferItem::Ptr& item,
                                                               FileTransferModel& model) {
  if (item->transferType == FileTransferType::upload) {
    model.deleteUploadFile(item);
  } else {
    model.deleteDownloadFile(item);
  }
}

QCoro::Task<std::shared_ptr<KeyValueBox>> TransferredFileStoreHandler::_getBox() {
  BoxStore& store = BoxStore::share();
  if (std::shared_ptr<KeyValueBox> open = store.box(kBoxName)) co_return open;
  try {
    QCoro::Task<QString> askName = SubWindowStore::share().getAccountName();
    const QString name = co_await std::move(askName);
    const std::optional<QString> folder = name.isEmpty() ? std::nullopt : PPathDefine::getAccountDir(name);
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = store.openBox(kBoxName, folder.value_or(QString()));
    std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    co_return box;
  } catch (const std::exception& error) {
    VnLogger::error(u"[transferred_file_store][_getBox] open box failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return std::shared_ptr<KeyValueBox>();
}

QCoro::Task<std::optional<QString>> TransferredFileStoreHandler::innerGetTransferredRecord(QString key) {
  try {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox();
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (box) {
      const QVariant value = box->get(key);
      if (value.metaType() == QMetaType::fromType<QString>()) {
        const QString text = value.toString();
        co_return text;
      }
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[transferred_file_store][innerGetTransferredRecord] error: "_s + QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<> TransferredFileStoreHandler::innerUpdateTransferredRecord(QString value, QString key) {
  try {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox();
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    QCoro::Task<> putting = box->put(key, value);
    co_await std::move(putting);
    VnLogger::info(u"[transferred_file_store][innerUpdateTransferredRecord] success"_s);
  } catch (const std::exception& error) {
    VnLogger::error(u"[transferred_file_store][innerUpdateTransferredRecord] error: "_s +
                    QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> TransferredFileStoreHandler::innerCleanAllOfCurrentAccount() {
  try {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox();
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    QCoro::Task<> clearing = box->clear();
    co_await std::move(clearing);
  } catch (const std::exception& error) {
    VnLogger::error(u"[transferred_file_store][innerCleanAllOfCurrentAccount] error: "_s +
                    QString::fromUtf8(error.what()));
  }
}
