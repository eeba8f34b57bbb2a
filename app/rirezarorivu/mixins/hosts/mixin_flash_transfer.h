#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "vn_event_bus.h"

class VNHost;

// Published after every change of the account's flash-transfer host; the feature panel and the
// flash-transfer views refresh on it.
class FileFlashTransferHostChangedEvent final : public VNEvent {};

// Where a flash-transfer icon stands: the feature panel's top bar and a list item only mark the
// flash-transfer host; in the detail panel's base section the icon is the switch.
enum class FlashTransferIconShowType { detail, lessDevice, list };

// Making a host the account's single flash-transfer host, or no longer. Used by the second-tap
// menu and by the flash-transfer switch alike.
namespace MixinFlashTransfer {

// True when the flash-transfer host was set or cleared. A host that cannot take part answers
// false at once; one whose client is too old gets the not-supported dialog and then false.
QCoro::Task<bool> setFlashTransferHost(std::shared_ptr<VNHost> host);

}  // namespace MixinFlashTransfer
