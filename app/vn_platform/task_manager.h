#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::platform {

// The system's task manager: the installation setting [platform] task_manager, a program name
// followed by its arguments, separated by blanks. The program is started directly with that
// argument list, never through a shell.
struct TaskManagerCommand {
  QString program;  // empty when the setting names none
  QStringList arguments;
};

TaskManagerCommand taskManagerCommand();

}  // namespace vn::platform
