#pragma once

#include <QtCore/QString>

namespace vn::kit {

// Opens `url` in the external browser through `PexaUrlLauncher::openBrowser`, without waiting;
// the kit's links call only this. False when it is no address or the launcher refused it (the
// failure is logged without the address).
bool openInBrowser(const QString& url);

}  // namespace vn::kit
