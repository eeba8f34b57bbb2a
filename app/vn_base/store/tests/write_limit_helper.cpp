// Runs one PFileStore write under a lowered file-size limit, so a test can check what a write that
// cannot complete leaves on disk. Arguments: folder, file name, limit in bytes, size of the value.
// Exit code 0: the write reported failure; 1: it reported success; 2: bad arguments.
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <sys/resource.h>

#include <csignal>

#include "await_task.h"
#include "p_file_store.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    return 2;
  }
  bool limitOk = false;
  bool sizeOk = false;
  const rlim_t limit = args.at(3).toULongLong(&limitOk);
  const qsizetype valueSize = args.at(4).toLongLong(&sizeOk);
  if (!limitOk || !sizeOk) {
    return 2;
  }
  // Without this the kernel ends the process instead of failing the write.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit fileSize{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
    return 2;
  }
  PFileStore store(args.at(1), args.at(2));
  const bool written = vn::test::awaitTask(store.set(u"big"_s, QString(valueSize, u'x')));
  return written ? 1 : 0;
}
