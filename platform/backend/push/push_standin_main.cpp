#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>

#include <cstdio>

#include "push_standin_control.h"

using namespace Qt::Literals::StringLiterals;

// The stand-in push server for tests and scripts/run: ws:// or wss:// on 127.0.0.1, scripted
// through a control socket, every upgrade and frame in a JSON-lines call log.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn-push-standin"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Stand-in push server on 127.0.0.1. Prints one JSON line {\"ready\":true,\"url\",\"port\",...}, then "
      "serves until stopped. Upgrades (secret headers as sha256:hex), refusals, received frames decoded, sent "
      "frames, pings and closes are appended to <dir>/calls.jsonl. <dir>/control.sock takes JSON-line commands "
      "(vn-push-ctl --socket sends one): ping, state, info, reset, clearLog, "
      "refuse {status,headers}, accept, deflate {on,noContextTakeover}, badAccept {on}, withholdPongs {on}, "
      "holdOpens {on}, queueOpenAnswer {controlId,keepAliveTtl | error:{stdCode,message}}, "
      "answerOpen {serialNumber,...as queueOpenAnswer}, push {description, body (Base64) | message:{type,json}, "
      "serialNumber,msgType,compress}, brokerSession {sessionId,ttl,compress}, stdErr {serialNumber,stdCode,"
      "message}, frame {bytes (Base64),compress}, drop."_s);
  parser.addHelpOption();
  parser.addOption({u"dir"_s, u"Folder for the call log, control socket and test CA."_s, u"folder"_s});
  parser.addOption({u"tls"_s, u"wss:// with a server certificate of the test CA (made in <dir>/tls)."_s});
  parser.addOption({u"tls-dir"_s, u"Folder of the test CA and server certificates (default <dir>/tls)."_s,
                    u"folder"_s});
  parser.addOption({u"untrusted"_s, u"wss:// with a certificate of a second CA that no one trusts."_s});
  parser.addOption({u"session-on-open"_s,
                    u"Greet every accepted channel with a broker/Session frame, as a push server does."_s});
  parser.addOption({u"port"_s, u"Port on 127.0.0.1 (default: any free one)."_s, u"port"_s});
  parser.process(app);

  if (!parser.isSet(u"dir"_s)) {
    std::fprintf(stderr, "vn-push-standin: --dir is required (see --help)\n");
    return 2;
  }
  vn::backend::PushStandinControl::Options options;
  options.tls = parser.isSet(u"tls"_s);
  options.untrusted = parser.isSet(u"untrusted"_s);
  options.tlsFolder = parser.value(u"tls-dir"_s);
  options.sessionOnOpen = parser.isSet(u"session-on-open"_s);
  if (parser.isSet(u"port"_s)) {
    bool ok = false;
    const uint port = parser.value(u"port"_s).toUInt(&ok);
    if (!ok || port > 65535) {
      std::fprintf(stderr, "vn-push-standin: bad --port\n");
      return 2;
    }
    options.port = static_cast<quint16>(port);
  }
  vn::backend::PushStandinControl control(parser.value(u"dir"_s));
  QString error;
  if (!control.start(options, &error)) {
    std::fprintf(stderr, "vn-push-standin: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("%s\n", QJsonDocument(control.readyInfo()).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
  return app.exec();
}
