#pragma once

#include <memory>

#include "control_desktop_listener.h"
#include "listener_call_text.h"

namespace vn::core_link {

std::shared_ptr<ControlDesktopListener> makePrintingDesktopListener(ListenerCallSink sink);

}  // namespace vn::core_link
