// vn-mousehelper-ctl: scripts the mouse helper stand-in of the running engines.

#include <QtCore/QCoreApplication>

#include <cstdio>

#include "mouse_helper_standin.h"
#include "runtime_dir.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kUsage =
    "usage: vn-mousehelper-ctl [--runtime-dir PATH] COMMAND\n"
    "  local true|false|none|error   what \"isLocalMouse\" answers from now on in every engine:\n"
    "                                the local mouse, a controller's, no value, or a failed call\n"
    "  state                         print the scripted answer\n"
    "The script is mouse-helper-state.json in the runtime folder; every engine whose mouse helper\n"
    "stand-in is loaded reads it at each call (true when there is none). The monitor calls are in\n"
    "mouse-helper-calls.jsonl there.\n";

// Wrong command lines end with status 2 and the text on stderr, a failed folder lookup or write in
// main with 1, and a requested --help prints to stdout with 0.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QString folder;
  // The option counts only as the first argument. "--runtime-dir" with no path after it gives an
  // empty folder, since value() past the end yields an empty string, and so ends in usage().
  if (args.value(0) == u"--runtime-dir"_s) {
    folder = args.value(1);
    args = args.mid(2);
    if (folder.isEmpty()) return usage();
  }
  QString error;
  // Only the default folder goes through ensureRuntimeDir; a given path is used as it stands.
  if (folder.isEmpty()) {
    folder = vn::toolkit::ensureRuntimeDir(&error);
    if (folder.isEmpty()) {
      std::fprintf(stderr, "vn-mousehelper-ctl: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
  }
  using namespace vn::plugins::mouse_helper;
  const QString command = args.value(0);
  if (command == u"state"_s && args.size() == 1) {
    std::printf("{\"local\":\"%s\"}\n", nameOf(readLocalAnswer(folder)).toUtf8().constData());
    return 0;
  }
  if (command != u"local"_s || args.size() != 2) return usage();
  // An unknown name yields no answer, so nothing is written and the earlier script stays in force.
  const std::optional<LocalAnswer> answer = localAnswerNamed(args.value(1));
  if (!answer) return usage();
  if (!writeLocalAnswer(folder, *answer, &error)) {
    std::fprintf(stderr, "vn-mousehelper-ctl: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  // Printed only after the write succeeded, in the same form as "state", so a script can read both
  // alike.
  std::printf("{\"local\":\"%s\"}\n", nameOf(*answer).toUtf8().constData());
  return 0;
}
