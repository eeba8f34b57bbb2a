/*
 * Splits one setting at its blanks into a program and its arguments; quotes do not group words,
 * and repeated blanks add no empty arguments.
 */
#include "task_manager.h"

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

TaskManagerCommand taskManagerCommand() {
  QStringList words = installSetting(u"platform"_s, u"task_manager"_s).split(u' ', Qt::SkipEmptyParts);
  TaskManagerCommand command;
  if (words.isEmpty()) return command;
  command.program = words.takeFirst();
  command.arguments = words;
  return command;
}

}  // namespace vn::platform
