#pragma once

#include <QtCore/QString>

namespace vn::kit {

// Opens `url` in the external browser, as the app's URL launcher does; the kit's links call only
// this. False when nothing could open it (the failure is logged without the address).
bool openInBrowser(const QString& url);

}  // namespace vn::kit
