#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The leak check of runs that write files: every secret a run issued, looked for in the clear in
// everything it wrote.
namespace vn::test {

struct IssuedSecret {
  QString kind;  // what it is ("password", "issued-access_token", ...), named in a finding
  QString value;
};

// "<kind> <secret>" lines, as the stand-ins and `scripts/demo-stack secrets` write them; other
// lines are skipped.
QList<IssuedSecret> parseSecretLines(const QByteArray& text);

// Every regular file under `folders` (links not followed, folders under `skip` left out) that
// holds one of `secrets` in the clear: one "<path>: <kind>" a finding, never the secret itself.
QStringList findSecretsInFiles(const QStringList& folders, const QList<IssuedSecret>& secrets,
                               const QStringList& skip = {});

}  // namespace vn::test
