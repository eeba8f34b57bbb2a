#pragma once
// The four filters' descriptions: pins with their data ranges, nodes, connections and the
// property items with the handlers that serve them.

#include "ks_formats.h"

namespace vaudio {

const PCFILTER_DESCRIPTOR& SpeakerWaveDescriptor();
const PCFILTER_DESCRIPTOR& MicrophoneWaveDescriptor();
const PCFILTER_DESCRIPTOR& SpeakerTopologyDescriptor();
const PCFILTER_DESCRIPTOR& MicrophoneTopologyDescriptor();

// The PCM range (88 bytes, with attributes) and the analog range of the pins.
const KSDATARANGE_AUDIO& PcmRange();
const KSDATARANGE& AnalogRange();

} // namespace vaudio
