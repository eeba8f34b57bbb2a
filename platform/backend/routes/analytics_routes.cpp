#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <zlib.h>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace analytics_routes_detail {

// Batches above this are refused rather than inflated without end.
constexpr qsizetype kMaxInflatedBytes = 64 * 1024 * 1024;

// The value of `name` in an "a=b&c=d" body, still URL-encoded; none when absent.
std::optional<QByteArray> formField(const QByteArray& body, const QByteArray& name) {
  const QList<QByteArray> pairs = body.split('&');
  for (const QByteArray& pair : pairs) {
    const qsizetype equals = pair.indexOf('=');
    if (equals < 0) continue;
    if (pair.first(equals) == name) return pair.mid(equals + 1);
  }
  return std::nullopt;
}

// Empty on a broken or oversized stream.
std::optional<QByteArray> gunzip(const QByteArray& bytes) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  QByteArray out;
  char chunk[16384];
  int result = Z_OK;
  while (result == Z_OK && out.size() <= kMaxInflatedBytes) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

struct DecodedBatch {
  QJsonArray records;
  bool gzip = false;
  QString error;
};

// data_list: URL-encoded Base64 of the JSON records, gzipped when gzip=1.
DecodedBatch decodeBatch(const QByteArray& body) {
  DecodedBatch batch;
  const std::optional<QByteArray> field = formField(body, "data_list");
  if (!field) {
    batch.error = u"no data_list"_s;
    return batch;
  }
  batch.gzip = formField(body, "gzip").value_or(QByteArray()) == "1";
  const auto base64 = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(*field),
                                                     QByteArray::AbortOnBase64DecodingErrors);
  if (!base64) {
    batch.error = u"data_list is not Base64"_s;
    return batch;
  }
  QByteArray json = *base64;
  if (batch.gzip) {
    const std::optional<QByteArray> inflated = gunzip(json);
    if (!inflated) {
      batch.error = u"data_list is not a gzip stream"_s;
      return batch;
    }
    json = *inflated;
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    batch.error = u"data_list is not JSON: "_s + parseError.errorString();
  } else if (document.isArray()) {
    batch.records = document.array();
  } else {
    batch.records.append(document.object());
  }
  return batch;
}

QJsonObject loggedHeaders(const StandinRequest& request) {
  QJsonObject headers;
  for (const auto& [name, value] : request.headers) {
    headers.insert(name, StandinCallLog::isSecretHeader(name) ? StandinCallLog::secretDigest(value)
                                                              : value);
  }
  return headers;
}

// The collector: every record of a batch goes to the call log as a JSON line of its own after
// one line for the batch with its headers; a batch that cannot be read gets 400.
std::optional<StandinAnswer> answerBatch(const StandinRouteCall& call) {
  StandinAnswer answer;
  if (call.request.method != u"POST"_s) {
    answer.status = 405;
    answer.headers.append({u"allow"_s, u"POST"_s});
    return answer;
  }
  const DecodedBatch batch = decodeBatch(call.request.body);
  QJsonObject entry{{u"analytics"_s, batch.error.isEmpty() ? u"batch"_s : u"error"_s},
                    {u"host"_s, call.host},
                    {u"path"_s, call.request.path},
                    {u"headers"_s, loggedHeaders(call.request)},
                    {u"gzip"_s, batch.gzip}};
  if (!batch.error.isEmpty()) {
    entry.insert(u"error"_s, batch.error);
    call.log.append(entry);
    answer.status = 400;
    answer.body = batch.error.toUtf8();
    return answer;
  }
  entry.insert(u"records"_s, batch.records.size());
  call.log.append(entry);
  for (const QJsonValue& record : batch.records) {
    call.log.append({{u"analytics"_s, u"record"_s}, {u"path"_s, call.request.path}, {u"record"_s, record}});
  }
  return answer;
}

}  // namespace analytics_routes_detail

void registerAnalyticsRoutes(StandinRoutes& routes) {
  routes.add({}, u"/sa"_s, analytics_routes_detail::answerBatch);
  routes.add({}, u"/sa/*"_s, analytics_routes_detail::answerBatch);
}

}  // namespace vn::backend
