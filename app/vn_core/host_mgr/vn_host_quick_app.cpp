#include "vn_host_quick_app.h"

#include <QtCore/QCborArray>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename T>
void keepOr(std::optional<T>& field, std::optional<T> read) {
  if (read) field = std::move(read);
}

std::optional<QStringList> textList(const QCborValue& value) {
  if (!value.isArray()) return std::nullopt;
  QStringList texts;
  for (const QCborValue& entry : value.toArray()) {
    if (!entry.isString()) return std::nullopt;
    texts.append(entry.toString());
  }
  return texts;
}

template <typename T>
QCborValue orNull(const std::optional<T>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

VNHostQuickApp VNHostQuickApp::fromRemotesJson(const QCborMap& map) {
  VNHostQuickApp app;
  app._updateFromRemotesJson(map);
  return app;
}

void VNHostQuickApp::_updateFromRemotesJson(const QCborMap& map) {
  const PexaMap reader(map);
  keepOr(appKey, reader.nullableStringValue(u"app_key"_s));
  keepOr(appName, reader.nullableStringValue(u"app_name"_s));
  keepOr(columns, textList(map.value(u"columns"_s)));
  keepOr(executePath, reader.nullableStringValue(u"execute_path"_s));
  keepOr(icon, reader.nullableStringValue(u"icon"_s));
  keepOr(iconHash, reader.nullableStringValue(u"icon_hash"_s));
  keepOr(isTop, reader.nullableBoolValue(u"is_top"_s));
  keepOr(lastUseTime, reader.nullableIntValue(u"last_use_time"_s));
  keepOr(sort, reader.nullableIntValue(u"sort"_s));
}

QCborMap VNHostQuickApp::toJsonMap() const {
  return QCborMap{
      {u"app_key"_s, orNull(appKey)},
      {u"app_name"_s, orNull(appName)},
      {u"columns"_s, columns ? QCborValue(QCborArray::fromStringList(*columns))
                             : QCborValue(QCborValue::Null)},
      {u"execute_path"_s, orNull(executePath)},
      {u"icon"_s, orNull(icon)},
      {u"icon_hash"_s, orNull(iconHash)},
      {u"is_top"_s, orNull(isTop)},
      {u"last_use_time"_s, orNull(lastUseTime)},
      {u"sort"_s, orNull(sort)},
  };
}
