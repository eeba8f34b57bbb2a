#include "ubw_group_item_models.h"

#include <QtWidgets/QWidget>

#include <cmath>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool groupValueAbsent(const QCborValue& value) { return value.isUndefined() || value.isNull(); }

void groupReadFail(QString* error, const QString& text) {
  if (error != nullptr) *error = text;
}

std::optional<qint64> groupWholeNumber(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble() && std::isfinite(value.toDouble()) && std::trunc(value.toDouble()) == value.toDouble()) {
    return static_cast<qint64>(value.toDouble());
  }
  return std::nullopt;
}

// A hovered line takes the theme's hover colour; otherwise none (the secondary text colour).
std::optional<QColor> groupHoverColour(bool hovered, const QWidget* context) {
  if (!hovered) return std::nullopt;
  return vn::kit::theme(context).primaryHover;
}

QString groupTextForm(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (const std::optional<qint64> whole = groupWholeNumber(value)) return QString::number(*whole);
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return QString();
}

}  // namespace

std::optional<UbwGroupItemTransFileModel> UbwGroupItemTransFileModel::fromFullJson(const QCborMap& map,
                                                                                  QString* error) {
  UbwGroupItemTransFileModel model;
  const auto readText = [&](const QString& key, std::optional<QString>* field) {
    const QCborValue value = map.value(key);
    if (groupValueAbsent(value)) return true;
    if (!value.isString()) {
      groupReadFail(error, u"\"%1\" is no text"_s.arg(key));
      return false;
    }
    if (field != nullptr) *field = value.toString();
    return true;
  };
  if (!readText(u"file_completed_size"_s, &model.fileCompletedSize) ||
      !readText(u"file_total_size"_s, &model.fileTotalSize) || !readText(u"filename"_s, &model.filename) ||
      !readText(u"file_tranid"_s, &model.fileTranid) || !readText(u"fastcode"_s, nullptr) ||
      !readText(u"peername_utf8"_s, nullptr)) {
    return std::nullopt;
  }
  const QCborValue down = map.value(u"isdown"_s);
  if (!groupValueAbsent(down)) {
    if (!down.isBool()) {
      groupReadFail(error, u"\"isdown\" is no boolean"_s);
      return std::nullopt;
    }
    model.isdown = down.toBool();
  }
  for (const QString& key : {u"updatetype"_s, u"filestatue"_s}) {
    const QCborValue value = map.value(key);
    if (groupValueAbsent(value)) continue;
    const std::optional<qint64> whole = groupWholeNumber(value);
    if (!whole) {
      groupReadFail(error, u"\"%1\" is no integer"_s.arg(key));
      return std::nullopt;
    }
    if (key == u"updatetype"_s) model.updatetype = *whole;
  }
  return model;
}

QString UbwGroupItemTransFileModel::showText() const {
  const QString verb = isdown.value_or(false) ? l10n().transferredIn() : l10n().transferredOut();
  return verb + filename.value_or(QString());
}

std::optional<QColor> UbwGroupItemTransFileModel::textColor(const QWidget* context) const {
  return groupHoverColour(isHovered, context);
}

QString UbwGroupItemDeleteFileModel::showText() const { return l10n().alreadyDeleted() + u' ' + filePath; }

std::optional<QColor> UbwGroupItemDeleteFileModel::textColor(const QWidget* context) const {
  return groupHoverColour(isHovered, context);
}

UwbGroupItemUpdateNameModel UwbGroupItemUpdateNameModel::fromMap(const QCborMap& map) {
  UwbGroupItemUpdateNameModel model;
  model.oldname = groupTextForm(map.value(u"oldname"_s));
  model.newname = groupTextForm(map.value(u"newname"_s));
  return model;
}

QString UwbGroupItemUpdateNameModel::showText() const { return l10n().alreadyRename(oldname, newname); }

UbwGroupItemModel UbwGroupItemModel::fromEntry(const UbwGroupItemAuthorCppControlModel& entry, qint64 rightsMask) {
  UbwGroupItemModel item;
  item.cppControlModel = entry;
  item.authorInfoModel = UbwGroupItemAuthorInfoModel::fromMask(entry.newsCppIndex(), rightsMask);
  item.mBAllowControl = entry.mBAllowControl();
  return item;
}

UbwBadgeConnectGroupWindowModel::UbwBadgeConnectGroupWindowModel()
    : AppWindowBaseModel(true, u"badgeConnectGroup"_s, u"badgeConnectGroup"_s) {}

std::optional<UbwBadgeConnectGroupWindowModel> UbwBadgeConnectGroupWindowModel::fromFullJson(const QCborMap& map,
                                                                                            QString* error) {
  UbwBadgeConnectGroupWindowModel model;
  const auto text = [&map](const QString& key) {
    const QCborValue value = map.value(key);
    return value.isString() ? value.toString() : (groupValueAbsent(value) ? QString() : groupTextForm(value));
  };
  model.rootType = text(u"rootType"_s);
  model.keyCode = text(u"keyCode"_s);
  model.windowId = text(u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.clientIdx = groupWholeNumber(map.value(u"clientIdx"_s)).value_or(0);
  model.isLogin = map.value(u"isLogin"_s).isBool() && map.value(u"isLogin"_s).toBool();
  model.isSupportChangeSideControl =
      map.value(u"isSupportChangeSideControl"_s).isBool() && map.value(u"isSupportChangeSideControl"_s).toBool();
  const QCborValue rule = map.value(u"verifyCodeRule"_s);
  if (rule.isString()) {
    model.verifyCodeRule = rule.toString();
  } else if (!groupValueAbsent(rule)) {
    groupReadFail(error, u"\"verifyCodeRule\" is no text"_s);
    return std::nullopt;
  }
  const QCborValue list = map.value(u"connectGroupList"_s);
  if (!groupValueAbsent(list)) {
    if (!list.isArray()) {
      groupReadFail(error, u"\"connectGroupList\" is no list"_s);
      return std::nullopt;
    }
    QList<UbwGroupItemAuthorCppControlModel> entries;
    for (const QCborValue& element : list.toArray()) {
      if (!element.isMap()) {
        groupReadFail(error, u"an element of \"connectGroupList\" is no map"_s);
        return std::nullopt;
      }
      std::optional<UbwGroupItemAuthorCppControlModel> entry =
          UbwGroupItemAuthorCppControlModel::tryFromFullJson(element.toMap(), error);
      if (!entry) return std::nullopt;
      entries << *entry;
    }
    model.connectGroupList = entries;
  }
  return model;
}

QCborMap UbwBadgeConnectGroupWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, true);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"clientIdx"_s, clientIdx);
  if (connectGroupList) {
    QCborArray list;
    for (const UbwGroupItemAuthorCppControlModel& entry : *connectGroupList) list.append(entry.toJsonFullMap());
    map.insert(u"connectGroupList"_s, list);
  } else {
    map.insert(u"connectGroupList"_s, QCborValue(QCborValue::Null));
  }
  map.insert(u"isLogin"_s, isLogin);
  map.insert(u"verifyCodeRule"_s, verifyCodeRule ? QCborValue(*verifyCodeRule) : QCborValue(QCborValue::Null));
  map.insert(u"isSupportChangeSideControl"_s, isSupportChangeSideControl);
  return map;
}
