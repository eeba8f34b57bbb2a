#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <initializer_list>

namespace vn::l10n {

// The pieces of a rendered text joined in one allocation. The generated methods call this instead
// of string-builder templates, which cost far more to compile across thousands of texts.
QString joinPieces(std::initializer_list<QStringView> pieces);

// Two labels read as one ("Cancel" and "Countdown"): with a space in the languages that separate
// words, run together in those that do not ("取消" "倒计时"), so a short label pair never reads as
// "CancelCountdown".
QString joinWords(QStringView localeName, QStringView first, QStringView second);

}  // namespace vn::l10n
