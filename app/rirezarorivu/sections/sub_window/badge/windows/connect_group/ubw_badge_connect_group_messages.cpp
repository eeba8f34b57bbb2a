// The window messages of the connection-group window. A payload value of another type than an
// entry or a record allows makes the handler throw before it changes anything; the listener
// manager prints the error.

#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include "pexa_safe_convert.h"
#include "safe_cast.h"
#include "ubw_badge_connect_group_vm.h"
#include "ubw_badge_connect_group_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap mapOf(const QCborValue& value) { return value.isMap() ? value.toMap() : QCborMap(); }

QString textForm(const QCborValue& value) {
  if (value.isUndefined() || value.isNull()) return {};
  return SafeCast::toStringValue(value.toVariant());
}

[[noreturn]] void fail(const QString& what) { throw std::invalid_argument(what.toStdString()); }

UbwGroupItemAuthorCppControlModel strictEntry(const QCborMap& map) {
  QString error;
  std::optional<UbwGroupItemAuthorCppControlModel> entry = UbwGroupItemAuthorCppControlModel::tryFromFullJson(map, &error);
  if (!entry) fail(u"controller entry: "_s + error);
  return std::move(*entry);
}

void putOnTop(UbwGroupItemModel& row, std::shared_ptr<UbwGroupItemTransModel> record) {
  if (!row.fileRecords) row.fileRecords.emplace();
  row.fileRecords->prepend(std::move(record));
}

// A completed transfer first drops the records of the same transfer, so a transfer reported
// complete twice is listed once.
void putCompletedOnTop(UbwGroupItemModel& row, const UbwGroupItemTransFileModel& done) {
  const QString id = done.getFileTranId();
  if (!id.isEmpty() && row.fileRecords) {
    row.fileRecords->removeIf([&id](const std::shared_ptr<UbwGroupItemTransModel>& record) {
      return record && record->getFileTranId() == id;
    });
  }
  putOnTop(row, std::make_shared<UbwGroupItemTransFileModel>(done));
}

}  // namespace

void UbwBadgeConnectGroupWidget::connectGroupRestart(const QCborMap& payload) {
  const QCborValue value = payload.value(u"groupList"_s);
  if (!value.isUndefined() && !value.isNull() && !value.isArray()) fail(u"\"groupList\" is not a list"_s);
  UbwGroupItemList rows;
  UbwBadgeConnectGroupServices& services = UbwBadgeConnectGroupServices::instance();
  for (const QCborValue& element : value.toArray()) {
    if (!element.isMap()) fail(u"\"groupList\" holds an element that is not a map"_s);
    const UbwGroupItemAuthorCppControlModel entry = strictEntry(element.toMap());
    rows << std::make_shared<UbwGroupItemModel>(UbwGroupItemModel::fromEntry(entry, services.rightsMask(entry.newsCppIndex())));
  }
  _list->clear();
  _list->append(rows);
  _baseVM->setDataList(_list);
  // The same list object; registering it again renews the shared actions' index of it, which a
  // later hang-up rebuilds the list from.
  ControlUtils::setControllingDataList(_list);
  _baseVM->sortDataList();
  _baseVM->updateWindowSize();
}

void UbwBadgeConnectGroupWidget::connectGroupAddItem(const QCborMap& payload) {
  const QCborValue value = payload.value(u"cppItemMap"_s);
  if (!value.isMap() || value.toMap().isEmpty()) return;
  const QCborMap map = value.toMap();
  const QCborValue index = map.value(u"newsCppIndex"_s);
  const qint64 mask = UbwBadgeConnectGroupServices::instance().rightsMask(pexaSafeInt(index));
  const UbwGroupItemAuthorCppControlModel entry = strictEntry(map);
  auto row = std::make_shared<UbwGroupItemModel>(UbwGroupItemModel::fromEntry(entry, mask));
  row->mBAllowControl = SafeCast::toBool(map.value(u"mBAllowControl"_s).toVariant(), true);
  UbwGroupItemAuthorInfoModel rights = UbwGroupItemAuthorInfoModel::fromMask(index.isInteger() ? index.toInteger() : 0, mask, 7);
  if (!index.isInteger()) rights.newsCppIndex.reset();
  row->authorInfoModel = rights;
  row->isExpanded = true;
  row->isVoicing = false;
  row->browsingPath.clear();
  _baseVM->addDataAction(std::move(row));
}

void UbwBadgeConnectGroupWidget::connectGroupRemoveItem(const QCborMap& payload) {
  _baseVM->removeDataAction(SafeCast::toInt(payload.value(u"newsCppIndex"_s).toVariant()));
}

void UbwBadgeConnectGroupWidget::connectGroupCancelConfirmClick(const QCborMap& payload) {
  if (!payload.contains(u"enumIndex"_s)) return;
  const qint64 kind = pexaSafeInt(payload.value(u"enumIndex"_s));
  const qint64 index = SafeCast::toInt(payload.value(u"newsCppIndex"_s).toVariant());
  if (kind == static_cast<int>(CancelConfirmInterruptType::connect)) {
    _baseVM->hangUpDisconnectAction(index);
  } else if (kind == static_cast<int>(CancelConfirmInterruptType::voice)) {
    _baseVM->hangUpVoiceAction(index);
  }
}

void UbwBadgeConnectGroupWidget::connectGroupFileExplorer(const QCborMap& payload) {
  const QString path = textForm(payload.value(u"filePath"_s));
  if (path.isEmpty()) return;
  const QList<qsizetype> rows = matchingRows(payload.value(u"newsCppIndex"_s));
  if (!rows.isEmpty()) _list->at(rows.first())->browsingPath = path;
  _baseVM->updateWindowSize();
}

void UbwBadgeConnectGroupWidget::addRecord(qsizetype position, std::shared_ptr<UbwGroupItemTransModel> record) {
  UbwGroupItemModel& row = *_list->at(position);
  row.transferringFile.reset();
  putOnTop(row, std::move(record));
  _baseVM->updateWindowSize();
}

void UbwBadgeConnectGroupWidget::connectGroupFileDelete(const QCborMap& payload) {
  auto record = std::make_shared<UbwGroupItemDeleteFileModel>(textForm(payload.value(u"filePath"_s)));
  for (const qsizetype position : matchingRows(payload.value(u"newsCppIndex"_s))) addRecord(position, record);
  _baseVM->republish();
}

void UbwBadgeConnectGroupWidget::connectGroupFileRename(const QCborMap& payload) {
  const QJsonDocument document = QJsonDocument::fromJson(textForm(payload.value(u"filePath"_s)).toUtf8());
  if (!document.isObject() || document.object().isEmpty()) return;
  auto record = std::make_shared<UwbGroupItemUpdateNameModel>(
      UwbGroupItemUpdateNameModel::fromMap(QCborMap::fromJsonObject(document.object())));
  for (const qsizetype position : matchingRows(payload.value(u"newsCppIndex"_s))) addRecord(position, record);
  _baseVM->republish();
}

void UbwBadgeConnectGroupWidget::isVerifyCodeControl(const QCborMap& payload) {
  const QList<qsizetype> rows = matchingRows(payload.value(u"newsCppIndex"_s));
  if (!rows.isEmpty()) {
    const QCborValue flag = payload.value(u"mBAllowControl"_s);
    const bool allowed = flag.isBool() && flag.toBool();
    UbwGroupItemModel& row = *_list->at(rows.first());
    row.cppControlModel.values.insert(u"mBAllowControl"_s, allowed);
    row.mBAllowControl = allowed;
  }
  _baseVM->republish();
  _baseVM->updateWindowSize();
}

void UbwBadgeConnectGroupWidget::connectGroupFileTransfer(const QCborMap& payload) {
  const QCborValue value = payload.value(u"fileInfo"_s);
  if (!value.isMap() || value.toMap().isEmpty()) return;
  QString error;
  const std::optional<UbwGroupItemTransFileModel> file = UbwGroupItemTransFileModel::fromFullJson(value.toMap(), &error);
  if (!file) fail(u"file status: "_s + error);
  for (const qsizetype position : matchingRows(payload.value(u"newsCppIndex"_s))) {
    UbwGroupItemModel& row = *_list->at(position);
    switch (file->updatetype.value_or(-1)) {
      case 0:
        row.transferringFile = *file;
        break;
      case 1:
        if (file->fileCompletedSize == file->fileTotalSize) {
          row.transferringFile.reset();
          putCompletedOnTop(row, *file);
        } else {
          row.transferringFile = *file;
        }
        break;
      case 2:
        row.transferringFile.reset();
        putCompletedOnTop(row, *file);
        break;
      case 4:
        row.transferringFile.reset();
        break;
      default:
        windowDebugPrint(u"文件传输消息--未知类型--"_s +
                         (file->updatetype ? QString::number(*file->updatetype) : u"null"_s));
        break;
    }
    _baseVM->updateWindowSize();
  }
  _baseVM->republish();
}

void UbwBadgeConnectGroupWidget::loginStateChange(const QCborMap& payload) {
  _baseVM->setIsLogin(SafeCast::toBool(payload.value(u"isLogin"_s).toVariant(), false));
  _baseVM->updateWindowSize();
}

void UbwBadgeConnectGroupWidget::verifyCodeRuleChange(const QCborMap& payload) {
  const QCborValue rule = payload.value(u"verifyCodeRule"_s);
  _baseVM->setVerifyCodeRule(rule.isUndefined() || rule.isNull() ? u"0"_s : textForm(rule));
  _baseVM->updateWindowSize();
}

void UbwBadgeConnectGroupWidget::cppIAuthorStatusChange(const QCborMap& payload) {
  const QCborMap map = mapOf(payload.value(u"authorInfoMap"_s));
  if (map.isEmpty()) return;
  const QList<qsizetype> rows = matchingRows(map.value(u"newsCppIndex"_s));
  if (!rows.isEmpty()) {
    QString error;
    std::optional<UbwGroupItemAuthorInfoModel> rights = UbwGroupItemAuthorInfoModel::fromFullJson(map, &error);
    if (!rights) fail(u"rights: "_s + error);
    _list->at(rows.first())->authorInfoModel = std::move(*rights);
  }
  _baseVM->republish();
}

void UbwBadgeConnectGroupWidget::connectGroupItemVoiceStatus(const QCborMap& payload) {
  if (!payload.contains(u"newsCppIndex"_s)) return;
  const bool voicing = SafeCast::toBool(payload.value(u"isVoicing"_s).toVariant(), false);
  for (const qsizetype position : matchingRows(payload.value(u"newsCppIndex"_s))) _list->at(position)->isVoicing = voicing;
  bool any = false;
  for (const UbwGroupItemPtr& row : std::as_const(*_list)) any = any || (row && row->isVoicing);
  _baseVM->setHasVoicing(any);
  _baseVM->republish();
  if (!_baseVM->isWindowExpanded()) _baseVM->updateWindowSize();
}

void UbwBadgeConnectGroupWidget::connectGroupKMPermissionChange(const QCborMap& payload) {
  const QCborMap inner = mapOf(payload.value(u"innerMap"_s));
  const bool needSync = pexaSafeBool(inner.value(u"needSync"_s));
  const QList<qsizetype> rows = matchingRows(inner.value(u"newsCppIndex"_s));
  const qint64 kind = pexaSafeInt(inner.value(u"enumIndex"_s));
  if (!rows.isEmpty() && kind >= 0 && kind <= 2) {
    const qsizetype p = rows.first();
    UbwGroupItemModel& row = *_list->at(p);
    const bool value = SafeCast::toBool(inner.value(u"boolValue"_s).toVariant(), false);
    const qint64 n = SafeCast::toInt(inner.value(u"newsCppIndex"_s).toVariant());
    const qint64 s = row.authorInfoModel ? row.authorInfoModel->iAuthorStatus.value_or(0) : 0;
    switch (kind) {
      case 0:
        if (row.authorInfoModel) row.authorInfoModel->hasKeyMouse = value;
        if (needSync) {
          _baseVM->setUpCheckBoxAction(n, s, value, p, 1);
          if (!value) {
            _baseVM->setUpCheckBoxAction(n, s, false, p, 2);
            _baseVM->setUpCheckBoxAction(n, s, false, p, 3);
          }
        }
        break;
      case 1:
        if (row.authorInfoModel) row.authorInfoModel->hasClip = value;
        if (needSync) _baseVM->setUpCheckBoxAction(n, s, value, p, 2);
        break;
      default:
        if (row.authorInfoModel) row.authorInfoModel->hasTranFile = value;
        if (needSync) _baseVM->setUpCheckBoxAction(n, s, value, p, 3);
        break;
    }
  }
  Q_EMIT _baseVM->changed();
}
