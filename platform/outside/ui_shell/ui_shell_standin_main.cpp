// The native UI shell's stand-in: records each start ({"pid", "arguments"}) as a JSON line in
// "uishell-standin.jsonl" in the runtime folder and ends.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdio>

#include "runtime_dir.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.contains(u"--help"_s)) {
    std::fputs("usage: PexaUIShell [ARG...]\nThe native UI shell's stand-in: records its start in "
               "uishell-standin.jsonl in the runtime folder.\n", stdout);
    return 0;
  }
  QString error;
  const QString folder = vn::toolkit::ensureRuntimeDir(&error);
  if (folder.isEmpty()) {
    std::fprintf(stderr, "PexaUIShell: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  QFile log(folder + u"/uishell-standin.jsonl"_s);
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return 1;
  const QJsonObject line{{u"pid"_s, qint64(QCoreApplication::applicationPid())},
                         {u"arguments"_s, QJsonArray::fromStringList(args)}};
  log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
  return 0;
}
