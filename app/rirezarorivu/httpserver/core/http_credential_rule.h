#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

// What a server thread needs to decide on a request's credential from its head alone, before a
// byte of its body is read or anything is counted for it. Written by the service that owns the
// server from its configuration and router.
struct HttpCredentialRule {
  // The token of the local comparison; empty when the main side decides (the back end's check).
  QString localToken;
  // The normalised paths that skip the check before routing: each asks about the token it carries
  // itself and reads no body.
  QSet<QString> publicPaths;
};
