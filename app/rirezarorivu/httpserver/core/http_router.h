#pragma once

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "base_controller.h"

// Routes per method and normalised path, the public paths, and the mapping of every handler
// failure to an answer. Lives on the main thread.
class HttpRouter final {
 public:
  void get(const QString& path, HttpHandler handler);
  void post(const QString& path, HttpHandler handler);
  void put(const QString& path, HttpHandler handler);
  void delete_(const QString& path, HttpHandler handler);
  // Registers the controller's routes (GET, POST, PUT, DELETE) and its public paths; a later
  // registration of a method and path replaces the earlier one.
  void use(BaseController& controller);

  bool isPublic(const QString& path) const;
  // The normalised public paths, for the server thread's decision from the request head.
  const QSet<QString>& publicPaths() const { return _publicPaths; }
  // Never fails: every error becomes an answer.
  QCoro::Task<HttpResult> handle(HttpRequestTask task) const;

 private:
  void add(const QString& method, const QString& path, HttpHandler handler);

  QMap<QString, QMap<QString, HttpHandler>> _routes;
  QSet<QString> _publicPaths;
};

// A request target's path, normalised; throws vn::httpserver::FormatError for a target that is
// no URI reference or has a scheme or authority.
QString normalizeHttpPath(const QString& text);
// "" and " " give "/"; the query and fragment are cut; empty and "." segments dropped, ".."
// removes the last one; no trailing "/". Case kept, nothing decoded.
QString normalizePath(const QString& text);
