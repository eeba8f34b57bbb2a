#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace vn::l10n {

// The preferred value of a deprecated code, else the code itself. Codes are compared as given:
// language codes lower-case, country codes upper-case.
QString preferredLanguageCode(QStringView code);
QString preferredCountryCode(QStringView code);

}  // namespace vn::l10n
