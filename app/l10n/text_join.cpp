#include "text_join.h"

namespace vn::l10n {

QString joinPieces(std::initializer_list<QStringView> pieces) {
  qsizetype size = 0;
  for (QStringView piece : pieces) size += piece.size();
  QString out;
  out.reserve(size);
  for (QStringView piece : pieces) out.append(piece);
  return out;
}

}  // namespace vn::l10n
