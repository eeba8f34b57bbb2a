#include "vn_host_quick_app.h"

#include <QtCore/QCborArray>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename T>
void keepGiven(std::optional<T>& field, std::optional<T> read) {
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
QCborValue givenOrNull(const std::optional<T>& value) {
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
  keepGiven(appKey, reader.nullableStringValue(u"app_key"_s));
  keepGiven(appName, reader.nullableStringValue(u"app_name"_s));
  keepGiven(columns, textList(map.value(u"columns"_s)));
  keepGiven(executePath, reader.nullableStringValue(u"execute_path"_s));
  keepGiven(icon, reader.nullableStringValue(u"icon"_s));
  keepGiven(iconHash, reader.nullableStringValue(u"icon_hash"_s));
  keepGiven(isTop, reader.nullableBoolValue(u"is_top"_s));
  keepGiven(lastUseTime, reader.nullableIntValue(u"last_use_time"_s));
  keepGiven(sort, reader.nullableIntValue(u"sort"_s));
}

QCborMap VNHostQuickApp::toJsonMap() const {
  return QCborMap{
      {u"app_key"_s, givenOrNull(appKey)},
      {u"app_name"_s, givenOrNull(appName)},
      {u"columns"_s, columns ? QCborValue(QCborArray::fromStringList(*columns))
                             : QCborValue(QCborValue::Null)},
      {u"execute_path"_s, givenOrNull(executePath)},
      {u"icon"_s, givenOrNull(icon)},
      {u"icon_hash"_s, givenOrNull(iconHash)},
      {u"is_top"_s, givenOrNull(isTop)},
      {u"last_use_time"_s, givenOrNull(lastUseTime)},
      {u"sort"_s, givenOrNull(sort)},
  };
}
