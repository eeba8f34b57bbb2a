#pragma once

#include "listener_call_text.h"

// Registers, under app plug-in index `index`, a listener of every kind that hands the text of
// each call it receives to `sink` (see listenerCallText). The probe tool prints them; tests
// compare them.
namespace vn::core_link {

void registerPrintingListeners(int index, ListenerCallSink sink);

}  // namespace vn::core_link
