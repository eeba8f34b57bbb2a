#include "sentry_dsn.h"

using namespace Qt::Literals::StringLiterals;

std::optional<SentryDsn> SentryDsn::parse(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty() || url.userName().isEmpty()) {
    return std::nullopt;
  }
  const QString project = url.path().section(u'/', -1);
  if (project.isEmpty()) return std::nullopt;
  SentryDsn dsn;
  dsn.scheme = url.scheme().toLower();
  dsn.publicKey = url.userName();
  dsn.host = url.host();
  dsn.port = url.port();
  dsn.projectId = project;
  dsn.text = text.trimmed();
  return dsn;
}

QUrl SentryDsn::envelopeUrl() const {
  QUrl url;
  url.setScheme(scheme);
  url.setHost(host);
  if (port > 0) url.setPort(port);
  url.setPath(u"/api/"_s + projectId + u"/envelope/"_s);
  return url;
}

QByteArray SentryDsn::authHeader() const {
  return "Sentry sentry_version=7, sentry_client=vornic-report/1.0, sentry_key=" + publicKey.toUtf8();
}
