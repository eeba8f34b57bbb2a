#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <initializer_list>

namespace vn::l10n {

// The pieces of a rendered text joined in one allocation. The generated methods call this instead
// of string-builder templates, which cost far more to compile across thousands of texts.
QString joinPieces(std::initializer_list<QStringView> pieces);

}  // namespace vn::l10n
