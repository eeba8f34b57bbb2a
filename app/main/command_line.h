#pragma once

#include <QtCore/QStringList>

#include <optional>

namespace vn::app {

// What the command line asks before anything of the program starts: the usage, the version, the
// list of placeholders, or a refusal (an unknown option, no display to show a window on). Reads
// arguments and environment only, so it runs without an application object.
class CommandLine final {
 public:
  CommandLine() = delete;

  // `arguments` includes the program's name. The exit code when the process is to end at once,
  // after printing its answer; nothing when the start goes on.
  static std::optional<int> answer(const QStringList& arguments);
  // Whether debug and info lines are to be shown on the console too ("--verbose").
  static bool isVerbose(const QStringList& arguments);
  static QString usage();
  static QString version();
  // Empty when this process can reach a display (or needs none); otherwise why not.
  static QString missingDisplay(const QStringList& arguments);
};

}  // namespace vn::app
