// vn-filedrag-ctl: reports desktop drags of files to the drag stand-in of a running process.

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>

#include <cstdio>

#include "file_drag_standin.h"
#include "runtime_dir.h"
#include "standin_control.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kUsage =
    "usage: vn-filedrag-ctl [--socket PATH] COMMAND\n"
    "  start [scale]    a drag carrying files starts ({\"event\": 1, \"scaleFactor\": scale, 1 by default})\n"
    "  end              the drag ends ({\"event\": 0})\n"
    "Prints {\"enabled\", \"listened\"} of the facility. The socket is file-drag-ctl.sock in the\n"
    "runtime folder unless --socket is given; a process serves it while its drag stand-in is loaded.\n";

// Status 2 marks a bad command line, apart from 1 for a missing runtime folder or a failed
// request.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// The command line is checked in full before the folder or socket is touched, so a bad command
// gives 2 even when no process is serving.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  // Help wins wherever it stands among the arguments, and goes to stdout because it was asked for.
  if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QString socketPath;
  // The option counts only in first place. With its path missing, args ends up empty, so the empty
  // command falls through to usage().
  if (args.value(0) == u"--socket"_s) {
    socketPath = args.value(1);
    args = args.mid(2);
  }
  const QString command = args.value(0);
  QCborMap request{{u"k"_s, u"ctl"_s}, {u"o"_s, command}};
  if (command == u"start"_s) {
    if (args.size() > 2) return usage();
    // "start 2" sends scale 2.0 and "start" alone sends no scale, leaving the default to the
    // receiver; "start 0" and "start big" are refused.
    if (args.size() == 2) {
      bool isNumber = false;
      const double scale = args.value(1).toDouble(&isNumber);
      if (!isNumber || scale <= 0) return usage();
      request.insert(u"scale"_s, scale);
    }
  } else if (command != u"end"_s || args.size() != 1) {
    return usage();
  }
  QString error;
  if (socketPath.isEmpty()) {
    const QString folder = vn::toolkit::ensureRuntimeDir(&error);
    if (folder.isEmpty()) {
      std::fprintf(stderr, "vn-filedrag-ctl: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
    socketPath = folder + u'/' + vn::plugins::file_drag::controlSocketName();
  }
  const std::optional<QCborValue> answer =
      vn::plugins::shell_helper::StandinControl::request(socketPath, request, &error);
  if (!answer) {
    std::fprintf(stderr, "vn-filedrag-ctl: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  // The answer is printed as a single line of JSON, easy for scripts to read.
  std::printf("%s\n", QJsonDocument(answer->toMap().toJsonObject()).toJson(QJsonDocument::Compact).constData());
  return 0;
}
