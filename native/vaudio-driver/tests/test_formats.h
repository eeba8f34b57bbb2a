#pragma once
// Data formats as an audio engine proposes them.

#include "ks_formats.h"

#include <cstring>
#include <vector>

namespace vaudio::test {

// Extensible (tag 0xFFFE, 104 bytes) or plain WAVEFORMATEX (tag 1, 82 bytes) PCM, stereo 16-bit.
inline std::vector<uint8_t> PcmFormatBytes(uint16_t tag = WAVE_FORMAT_EXTENSIBLE, uint32_t rate = 48000,
                                           uint16_t channels = 2)
{
    KSDATAFORMAT_WAVEFORMATEXTENSIBLE f{};
    const bool extensible = tag == WAVE_FORMAT_EXTENSIBLE;
    f.DataFormat.FormatSize = extensible ? 104 : 82;
    f.DataFormat.MajorFormat = KSDATAFORMAT_TYPE_AUDIO;
    f.DataFormat.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    f.DataFormat.Specifier = KSDATAFORMAT_SPECIFIER_WAVEFORMATEX;
    const auto align = static_cast<uint16_t>(channels * 2);
    f.WaveFormatExt.Format = {tag, channels, rate, rate * align, align, 16, static_cast<uint16_t>(extensible ? 22 : 0)};
    f.WaveFormatExt.wValidBitsPerSample = 16;
    f.WaveFormatExt.dwChannelMask = 3;
    f.WaveFormatExt.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    std::vector<uint8_t> bytes(f.DataFormat.FormatSize);
    std::memcpy(bytes.data(), &f, bytes.size());
    return bytes;
}

// The format followed by an attribute list at its 8-aligned end.
inline std::vector<uint8_t> WithAttributes(std::vector<uint8_t> format, const std::vector<uint8_t>& list)
{
    KSDATAFORMAT header;
    std::memcpy(&header, format.data(), sizeof header);
    header.Flags |= KSDATAFORMAT_ATTRIBUTES;
    std::memcpy(format.data(), &header, sizeof header);
    format.resize((format.size() + 7) & ~size_t{7});
    format.insert(format.end(), list.begin(), list.end());
    return format;
}

inline std::vector<uint8_t> ModeAttributeList(const GUID_K& id, uint32_t attributeSize, uint32_t listSize = 0)
{
    std::vector<uint8_t> list(8 + 40);
    const KSMULTIPLE_ITEM header{listSize ? listSize : static_cast<uint32_t>(list.size()), 1};
    std::memcpy(list.data(), &header, sizeof header);
    const KSATTRIBUTE attribute{attributeSize, 0, id};
    std::memcpy(list.data() + 8, &attribute, sizeof attribute);
    std::memcpy(list.data() + 8 + 24, &AUDIO_SIGNALPROCESSINGMODE_RAW, 16);
    return list;
}

} // namespace vaudio::test
