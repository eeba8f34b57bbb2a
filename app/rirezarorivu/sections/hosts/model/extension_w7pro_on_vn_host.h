#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "wake_up_state.h"

class VNHost;

// The wake-up status of a hardware host: its ports and networks as the device last reported them.
namespace ExtensionW7proOnVNHost {

std::optional<WakeUpState> wakeUpState(const VNHost& host);
void setWakeUpState(VNHost& host, const WakeUpState& state);
// True when the answer was an object and became the host's state; false otherwise, the stored
// state then kept. Never throws.
QCoro::Task<bool> loadWakeUpStatusApi(std::shared_ptr<VNHost> host);

}  // namespace ExtensionW7proOnVNHost
