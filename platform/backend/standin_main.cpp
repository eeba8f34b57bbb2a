#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "standin_seed.h"
#include "standin_server.h"

using namespace Qt::Literals::StringLiterals;

// The stand-in back end for tests and scripts/run: HTTP and HTTPS hosts on 127.0.0.1 with
// scripted answers, a call log and a control socket.
int main(int argc, char** argv) {
  // The chart pages' pictures are drawn by graphics widgets: an application with a GUI, on the
  // offscreen platform whatever display the caller has.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // The GUI application wants a private runtime folder; without one it warns on the error
    // channel, which callers read for the program's own faults.
    const QByteArray runtime = "/tmp/runtime-" + QByteArray::number(::getuid());
    ::mkdir(runtime.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", runtime);
  }
  // Both environment variables have to be set by now, because this constructor picks and loads the
  // platform plugin.
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn-backend-standin"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Stand-in back end on 127.0.0.1. Prints one JSON line {\"ready\":true,...} with the port of "
      "each host, then serves until stopped. Every request is appended to <dir>/calls.jsonl "
      "(secrets as sha256:hex); <dir>/control.sock takes JSON-line commands: "
      "{\"cmd\":\"script\",\"rule\":{\"path\",\"host\",\"method\",\"status\",\"headers\",\"body\","
      "\"delayMs\",\"close\",\"etag\",\"times\",\"field\":{name: value} (only forms, body or query, "
      "holding every named field with that value)}}, {\"cmd\":\"reset\"}, {\"cmd\":\"clearLog\"}, "
      "{\"cmd\":\"info\"}, {\"cmd\":\"ping\"}, {\"cmd\":\"issuedSecrets\"} (every secret an answer "
      "handed out since the start, reset or not: [{\"kind\",\"value\"}], for the tests' leak check); "
      "the account routes take "
      "{\"cmd\":\"account.addUser\",\"name\",\"password\"|\"passwordMd5\",\"userid\",\"nick\","
      "\"newDeviceAlert\"}, {\"cmd\":\"account.addCode\",\"kind\":\"external\"|\"wechat\",\"code\","
      "\"name\"}, {\"cmd\":\"account.addInterior\",\"name\",\"skey\"}, {\"cmd\":\"account.set\","
      "\"lifetime\",\"refreshTtl\":\"relative\"|\"absolute\"|\"0\"|\"missing\"|value,\"isa\","
      "\"refreshNonJwt\",\"tokenDomainPort\",\"tokenHost\",\"clientApiHost\",\"passportCode\",\"meExtend\":{block:value|null}}"
      ", {\"cmd\":\"account.issue\",\"name\"}, {\"cmd\":\"account.revoke\",\"name\"} (its tokens "
      "are refused) and {\"cmd\":\"account.expire\",\"name\"} (its access tokens are refused); "
      "reset forgets them."_s);
  parser.addHelpOption();
  // The parser has no notion of a required option, so the presence of this one is checked by hand
  // after parsing.
  parser.addOption({u"dir"_s, u"Folder for the call log, control socket and test CA."_s,
                    u"folder"_s});
  parser.addOption({u"tls-dir"_s, u"Folder of the test CA and server certificates (default "
                                  "<dir>/tls); made when missing, reused when present."_s,
                    u"folder"_s});
  parser.addOption({u"seed"_s, u"Demo data to serve (accounts, hosts, groups, recents, partner-ID "
                               "records, mobile grants, smart hardware); a faulty file is refused "
                               "with its line and the fault."_s,
                    u"file"_s});
  // Read only together with --seed; given alone it has no effect.
  parser.addOption({u"secrets"_s, u"The seed accounts' passwords: JSON {\"accounts\":{name:"
                                  "{\"password\":text}}}, mode 0600."_s,
                    u"file"_s});
  parser.addOption({u"account-state"_s,
                    u"Keep the accounts added by command and the issued tokens in this file (0600) "
                    "across restarts; a reset empties it."_s,
                    u"file"_s});
  // A switch without a value: its presence alone turns the setting on.
  parser.addOption({u"token-domain-without-port"_s,
                    u"Tokens name their service host without a port, as on fixed host names."_s});
  parser.addOption({u"push-url"_s, u"Push server handed out by \"/clients/login\"."_s, u"url"_s});
  parser.addOption({u"push-control"_s,
                    u"Control socket of the push stand-in: the device simulator pushes outlet and "
                    "energy changes through it."_s,
                    u"socket"_s});
  parser.addOption({u"host"_s,
                    u"A host: name[=http|https|untrusted|https@domain][:port]; repeatable. https "
                    "uses the test CA, untrusted a second CA no one trusts, https@domain a test-CA "
                    "certificate for that domain alone."_s,
                    u"setting"_s});
  // Ends the process by itself on --help and on an unknown option, so the code below sees only
  // options declared above.
  parser.process(app);

  if (!parser.isSet(u"dir"_s)) {
    std::fprintf(stderr, "vn-backend-standin: --dir is required (see --help)\n");
    return 2;
  }
  // Settings are parsed in the order given, before anything is built, so a single bad one ends the
  // program with no server created.
  QList<vn::backend::HostSetting> hosts;
  for (const QString& text : parser.values(u"host"_s)) {
    QString error;
    const auto setting = vn::backend::HostSetting::parse(text, &error);
    if (!setting) {
      std::fprintf(stderr, "vn-backend-standin: %s\n", qPrintable(error));
      return 2;
    }
    hosts.append(*setting);
  }
  // Without any --host there is one plain HTTP host named "api".
  if (hosts.isEmpty()) {
    hosts.append({u"api"_s, vn::backend::ListenMode::http, 0, {}});
  }
  vn::backend::StandinSetup setup;
  // An option that was not given yields an empty string, which StandinSetup defines as the feature
  // being off. That is why these need no isSet() check, here and for the account state below.
  setup.pushUrl = parser.value(u"push-url"_s);
  setup.pushControl = parser.value(u"push-control"_s);
  // Without --seed the pointer in the setup stays null, which stands for no demo data. A seed that
  // fails to load is fatal, so the server never runs with a part of it.
  if (parser.isSet(u"seed"_s)) {
    QString error;
    auto seed = vn::backend::StandinSeed::load(parser.value(u"seed"_s), parser.value(u"secrets"_s),
                                               &error);
    if (!seed) {
      // UTF-8 whatever the locale: names in the seed may be Chinese.
      std::fprintf(stderr, "vn-backend-standin: %s\n", error.toUtf8().constData());
      return 2;
    }
    // Moved into a shared pointer to const: the setup can be copied cheaply, and its holders read
    // the same data without being able to change it.
    setup.seed = std::make_shared<const vn::backend::StandinSeed>(std::move(*seed));
  }
  setup.accountStateFile = parser.value(u"account-state"_s);
  setup.tokenDomainWithoutPort = parser.isSet(u"token-domain-without-port"_s);
  // Declared outside the try block so that the server outlives it. As it is also declared after
  // the application object, it is destroyed first, while that object still exists.
  std::unique_ptr<vn::backend::StandinServer> built;
  try {
    built = std::make_unique<vn::backend::StandinServer>(parser.value(u"dir"_s), setup,
                                                         parser.value(u"tls-dir"_s));
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "vn-backend-standin: %s\n", failure.what());
    return 2;
  }
  vn::backend::StandinServer& server = *built;
  QString error;
  // Kept apart from construction, as a failure here is reported through the error text and exit
  // code 1 in place of an exception.
  if (!server.start(hosts, &error)) {
    std::fprintf(stderr, "vn-backend-standin: %s\n", qPrintable(error));
    return 1;
  }
  // Printed only after start() has succeeded, so a caller that waits for this line can rely on the
  // ports it reads from it. The compact form keeps the JSON on one line.
  std::printf("%s\n", QJsonDocument(server.readyInfo()).toJson(QJsonDocument::Compact).constData());
  // Output to a pipe is held back in a buffer, and the program does not end here: without the
  // flush the caller would wait for the ready line in vain.
  std::fflush(stdout);
  return app.exec();
}
