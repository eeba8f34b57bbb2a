#include "http_router.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <exception>
#include <stdexcept>

#include "http_errors.h"
#include "p_http_error.h"
#include "raw_response.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject bodyOf(const PHttpError& error) {
  const std::optional<QCborMap> data = error.jsonData();
  return data ? data->toJsonObject() : QJsonObject();
}

QString what(const std::exception& error) { return QString::fromUtf8(error.what()); }

}  // namespace

QString normalizePath(const QString& text) {
  if (text.isEmpty()) return u"/"_s;
  QString rest = text;
  const qsizetype query = rest.indexOf(u'?');
  if (query >= 0) rest.truncate(query);
  const qsizetype fragment = rest.indexOf(u'#');
  if (fragment >= 0) rest.truncate(fragment);
  rest = rest.trimmed();
  if (rest.isEmpty()) return u"/"_s;
  QStringList segments;
  for (const QString& segment : rest.split(u'/')) {
    if (segment.isEmpty() || segment == u"."_s) continue;
    if (segment == u".."_s) {
      if (!segments.isEmpty()) segments.removeLast();
      continue;
    }
    segments << segment;
  }
  if (segments.isEmpty()) return u"/"_s;
  return u"/"_s + segments.join(u'/');
}

QString normalizeHttpPath(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) throw vn::httpserver::FormatError("Invalid URI");
  if (!url.scheme().isEmpty() || text.startsWith(u"//"_s) || !url.authority().isEmpty()) {
    throw vn::httpserver::FormatError("Absolute URI not allowed");
  }
  return normalizePath(url.path(QUrl::FullyEncoded));
}

void HttpRouter::add(const QString& method, const QString& path, HttpHandler handler) {
  _routes[method].insert(normalizePath(path), std::move(handler));
}

void HttpRouter::get(const QString& path, HttpHandler handler) { add(u"GET"_s, path, std::move(handler)); }
void HttpRouter::post(const QString& path, HttpHandler handler) { add(u"POST"_s, path, std::move(handler)); }
void HttpRouter::put(const QString& path, HttpHandler handler) { add(u"PUT"_s, path, std::move(handler)); }
void HttpRouter::delete_(const QString& path, HttpHandler handler) { add(u"DELETE"_s, path, std::move(handler)); }

void HttpRouter::use(BaseController& controller) {
  const HttpRoutes gets = controller.getRoutes();
  for (auto it = gets.cbegin(); it != gets.cend(); ++it) get(it.key(), it.value());
  const HttpRoutes posts = controller.postRoutes();
  for (auto it = posts.cbegin(); it != posts.cend(); ++it) post(it.key(), it.value());
  const HttpRoutes puts = controller.putRoutes();
  for (auto it = puts.cbegin(); it != puts.cend(); ++it) put(it.key(), it.value());
  const HttpRoutes deletes = controller.deleteRoutes();
  for (auto it = deletes.cbegin(); it != deletes.cend(); ++it) delete_(it.key(), it.value());
  for (const QString& path : controller.publicRoutes()) _publicPaths.insert(normalizePath(path));
}

bool HttpRouter::isPublic(const QString& path) const { return _publicPaths.contains(normalizePath(path)); }

QCoro::Task<HttpResult> HttpRouter::handle(HttpRequestTask task) const {
  const QString taskId = task.taskId;
  const qsizetype dot = task.method.lastIndexOf(u'.');
  const QString method = dot >= 0 ? task.method.mid(dot + 1) : task.method;
  const auto routes = _routes.constFind(method);
  if (routes == _routes.cend()) {
    co_return RawResponse::error(taskId, 405, u"Method "_s + method + u" Not Allowed"_s, 405);
  }
  // Copied: a registration during the handler's wait must not pull the map from under it.
  const QMap<QString, HttpHandler> table = routes.value();
  std::optional<HttpResult> answer;
  try {
    const QString path = normalizeHttpPath(task.path);
    const auto handler = table.constFind(path);
    if (handler == table.cend()) {
      co_return RawResponse::error(taskId, 404, u"Path "_s + path + u" Not Found"_s, 404);
    }
    const HttpHandler run = handler.value();
    QCoro::Task<HttpResult> running = run(std::move(task));
    answer = co_await std::move(running);
  } catch (const PHttpError& error) {
    VnLogger::error(u"[httpserver] Pexa Http Error: "_s + error.toString());
    co_return RawResponse::error(taskId, error.code, u"Pexa Http Error"_s, error.code, bodyOf(error));
  } catch (const vn::httpserver::TimeoutError& error) {
    VnLogger::error(u"[httpserver] Timeout: "_s + what(error));
    co_return RawResponse::error(taskId, 504, u"Gateway Timeout"_s, 504);
  } catch (const vn::httpserver::FormatError& error) {
    VnLogger::warning(u"[httpserver] Bad Request (Format): "_s + what(error));
    co_return RawResponse::error(taskId, 400, u"Bad Request (FormatException)"_s, 400);
  } catch (const std::invalid_argument& error) {
    VnLogger::warning(u"[httpserver] Bad Request (Argument): "_s + what(error));
    co_return RawResponse::error(taskId, 400, u"Bad Request (ArgumentError)"_s, 400);
  } catch (const vn::httpserver::HandshakeError& error) {
    VnLogger::warning(u"[httpserver] TLS Handshake Failed: "_s + what(error));
    co_return RawResponse::error(taskId, 400, u"Bad Request (HandshakeException)"_s, 400);
  } catch (const vn::httpserver::SocketError& error) {
    VnLogger::error(u"[httpserver] Socket Error: "_s + what(error));
    co_return RawResponse::error(taskId, 502, u"Bad Gateway (SocketException)"_s, 502);
  } catch (const vn::httpserver::ProtocolError& error) {
    VnLogger::error(u"[httpserver] HTTP Error: "_s + what(error));
    co_return RawResponse::error(taskId, 502, u"Bad Gateway (HttpException)"_s, 502);
  } catch (const std::exception& error) {
    VnLogger::error(u"[httpserver] Internal Error: "_s + what(error));
    co_return RawResponse::error(taskId, 500, u"Internal Server Error"_s, 500);
  } catch (...) {
    VnLogger::error(u"[httpserver] Internal Error: unknown"_s);
    co_return RawResponse::error(taskId, 500, u"Internal Server Error"_s, 500);
  }
  co_return std::move(*answer);
}
