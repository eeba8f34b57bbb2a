// Stand-in for the P2P measuring program. It measures nothing: it appends its arguments to
// "<program>.calls.jsonl" beside itself (the credential after "-t" as its digest), prints the scripted standard output and error and exits
// with the scripted code, all read from "<program>.script.json" ({"stdout", "stderr", "exit"};
// missing: nothing printed, exit 0). The program keeps working when copied under another name.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdio>

#include "standin_secrets_qt.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  const QString self = QCoreApplication::applicationFilePath();
  arguments.removeFirst();
  if (arguments == QStringList{u"--help"_s}) {
    std::printf("vn-measure-standin: records its arguments in <program>.calls.jsonl and answers "
                "as <program>.script.json says ({\"stdout\",\"stderr\",\"exit\"}).\n");
    return 0;
  }

  // "-t" is followed by the client's credential (Base64 of id and secret).
  QJsonArray logged;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const bool credential = i > 0 && arguments.at(i - 1) == u"-t"_s;
    logged.append(credential ? vn::standin_secrets::qt::digest(arguments.at(i).toUtf8())
                             : arguments.at(i));
  }
  QFile log(self + u".calls.jsonl"_s);
  const QByteArray line = QJsonDocument(vn::standin_secrets::qt::mask(QJsonObject{{u"args"_s, logged}}))
                              .toJson(QJsonDocument::Compact);
  vn::standin_secrets::qt::reportLeaks(log.fileName(), line);
  if (log.open(QIODevice::Append | QIODevice::WriteOnly)) {
    log.write(line + "\n");
    log.close();
  }

  QJsonObject script;
  QFile scriptFile(self + u".script.json"_s);
  if (scriptFile.open(QIODevice::ReadOnly)) {
    script = QJsonDocument::fromJson(scriptFile.readAll()).object();
  }
  const QByteArray out = script.value(u"stdout"_s).toString().toUtf8();
  const QByteArray err = script.value(u"stderr"_s).toString().toUtf8();
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  return script.value(u"exit"_s).toInt(0);
}
