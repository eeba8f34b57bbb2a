#include "remote_plugin_task_request.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QUrl>

#include <utility>

using namespace Qt::Literals::StringLiterals;

RemotePluginTaskRequest::RemotePluginTaskRequest(Fields fields, qint64 receiveTimeout,
                                                 std::optional<QString> tag)
    : _fields(std::move(fields)) {
  receiveTimeoutMs = receiveTimeout;
  if (tag && !tag->isEmpty()) cancelTag = std::move(tag);
}

QString RemotePluginTaskRequest::getPath() const { return u"remote_plugins_tasks"_s; }

std::optional<QCborMap> RemotePluginTaskRequest::getParams() const {
  QCborMap map;
  for (const auto& [key, value] : _fields) map.insert(key, value);
  return map;
}

QByteArray RemotePluginTaskRequest::formBody() const {
  QByteArrayList pairs;
  for (const auto& [key, value] : _fields) {
    pairs.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
  }
  return pairs.join('&');
}

HttpBody RemotePluginTaskRequest::requestBody() const { return HttpBody(QCborValue(QString::fromUtf8(formBody()))); }

std::optional<QString> RemotePluginTaskRequest::getContentType() const {
  return u"application/x-www-form-urlencoded"_s;
}
