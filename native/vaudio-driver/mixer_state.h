#pragma once
// Mute flags and volume levels by topology node, shared by both topology filters.

#include "ks/kernel.h"

#include <atomic>

namespace vaudio {

struct MixerState {
    static constexpr ULONG kNodes = 20;
    std::atomic<int32_t> mute[kNodes] = {};
    std::atomic<int32_t> volume[kNodes] = {};

    void reset()
    {
        for (ULONG i = 0; i < kNodes; ++i) {
            mute[i] = 0;
            volume[i] = 0;
        }
    }
    int32_t readMute(ULONG node) const { return node < kNodes ? mute[node].load() : 0; }
    int32_t readVolume(ULONG node) const { return node < kNodes ? volume[node].load() : 0; }
    void writeMute(ULONG node, int32_t flag)
    {
        if (node < kNodes)
            mute[node] = flag;
    }
    void writeVolume(ULONG node, int32_t level)
    {
        if (node < kNodes)
            volume[node] = level;
    }
};

} // namespace vaudio
