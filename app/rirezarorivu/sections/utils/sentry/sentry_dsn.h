#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

// A report address "<scheme>://<public key>@<host>[:<port>]/<project id>".
struct SentryDsn {
  QString scheme;
  QString publicKey;
  QString host;
  int port = -1;
  QString projectId;
  QString text;  // as given

  // None for a text that is not such an address (no key, no project, no host).
  static std::optional<SentryDsn> parse(const QString& text);
  bool isSecure() const { return scheme == QStringLiteral("https"); }
  // Where envelopes are posted: "<scheme>://<host>:<port>/api/<project>/envelope/".
  QUrl envelopeUrl() const;
  // The value of the authentication header of every post.
  QByteArray authHeader() const;
};
