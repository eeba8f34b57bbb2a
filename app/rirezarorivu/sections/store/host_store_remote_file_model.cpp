#include "host_store_remote_file_model.h"

#include <QtCore/QCborArray>

#include "pexa_map.h"
#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

HostStoreRemoteFileModel HostStoreRemoteFileModel::fromJson(const QCborMap& map) {
  const PexaMap json(map);
  HostStoreRemoteFileModel model;
  model.lastLocalPath = json.nullableStringValue(u"lastLocalPath"_s);
  model.lastRemotePath = json.nullableStringValue(u"lastRemotePath"_s);
  const QCborValue history = map.value(u"historyRemotePath"_s);
  if (history.isArray()) {
    QStringList paths;
    for (const QCborValue& path : history.toArray()) {
      paths << vn::tool::textForm(path.toVariant());
    }
    model.historyRemotePath = paths;
  }
  return model;
}

QCborMap HostStoreRemoteFileModel::toJson() const {
  QCborMap map;
  map.insert(u"lastLocalPath"_s, lastLocalPath ? QCborValue(*lastLocalPath) : QCborValue(nullptr));
  map.insert(u"lastRemotePath"_s, lastRemotePath ? QCborValue(*lastRemotePath) : QCborValue(nullptr));
  if (historyRemotePath) {
    QCborArray paths;
    for (const QString& path : *historyRemotePath) paths.append(path);
    map.insert(u"historyRemotePath"_s, paths);
  } else {
    map.insert(u"historyRemotePath"_s, QCborValue(nullptr));
  }
  return map;
}
