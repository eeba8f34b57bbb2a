#include "text_join.h"

using namespace Qt::StringLiterals;

namespace vn::l10n {

QString joinPieces(std::initializer_list<QStringView> pieces) {
  qsizetype size = 0;
  for (QStringView piece : pieces) size += piece.size();
  QString out;
  out.reserve(size);
  for (QStringView piece : pieces) out.append(piece);
  return out;
}

QString joinWords(QStringView localeName, QStringView first, QStringView second) {
  const bool runTogether = localeName == u"zh"_s || localeName.startsWith(u"zh_"_s) || localeName == u"ja"_s;
  if (runTogether || first.isEmpty() || second.isEmpty()) return joinPieces({first, second});
  return joinPieces({first, u" ", second});
}

}  // namespace vn::l10n
