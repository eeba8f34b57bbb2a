#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <cstdio>

#include "catalogue_tool.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return vn::l10n::gen::runCatalogueTool(arguments, out, err);
}
