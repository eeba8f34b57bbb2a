#pragma once

#include <QtCore/QString>

namespace vn::platform {

// What the app reports as "the Windows version" (major, minor and build number joined by "."):
// here the first three numbers of the kernel release ("6.1.0" of "6.1.0-18-amd64"), fewer when
// it has fewer; empty when the release starts with no number.
QString windowsVersionText();
// The same reading of any release text (tests).
QString versionNumbersOf(const QString& release);

}  // namespace vn::platform
