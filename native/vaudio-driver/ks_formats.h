#pragma once
// Kernel-streaming format records and identifiers of the one PCM format the endpoints carry.

#include "ks/portcls.h"

namespace vaudio {

#pragma pack(push, 1)
struct KSDATAFORMAT {
    ULONG FormatSize;
    ULONG Flags;
    ULONG SampleSize;
    ULONG Reserved;
    GUID_K MajorFormat;
    GUID_K SubFormat;
    GUID_K Specifier;
};
struct WAVEFORMATEX {
    USHORT wFormatTag;
    USHORT nChannels;
    ULONG nSamplesPerSec;
    ULONG nAvgBytesPerSec;
    USHORT nBlockAlign;
    USHORT wBitsPerSample;
    USHORT cbSize;
};
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    USHORT wValidBitsPerSample;
    ULONG dwChannelMask;
    GUID_K SubFormat;
};
struct KSDATAFORMAT_WAVEFORMATEXTENSIBLE {
    KSDATAFORMAT DataFormat;
    WAVEFORMATEXTENSIBLE WaveFormatExt;
};
// A data range: the format header, and for audio the channel, width and rate bounds.
using KSDATARANGE = KSDATAFORMAT;
struct KSDATARANGE_AUDIO {
    KSDATARANGE DataRange;
    ULONG MaximumChannels;
    ULONG MinimumBitsPerSample;
    ULONG MaximumBitsPerSample;
    ULONG MinimumSampleFrequency;
    ULONG MaximumSampleFrequency;
    ULONG Padding;  // the range keeps the 8-byte alignment of its header
};
struct KSMULTIPLE_ITEM {
    ULONG Size;
    ULONG Count;
};
struct KSATTRIBUTE {
    ULONG Size;
    ULONG Flags;
    GUID_K Attribute;
};
#pragma pack(pop)

static_assert(sizeof(KSDATAFORMAT) == 64);
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE) == 104);
static_assert(sizeof(KSDATARANGE_AUDIO) == 88);

constexpr ULONG KSDATAFORMAT_ATTRIBUTES = 2;
constexpr USHORT WAVE_FORMAT_PCM = 1;
constexpr USHORT WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

constexpr GUID_K KSDATAFORMAT_TYPE_AUDIO{0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID_K KSDATAFORMAT_SUBTYPE_PCM{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID_K KSDATAFORMAT_SPECIFIER_WAVEFORMATEX{
    0x05589f81, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
constexpr GUID_K KSDATAFORMAT_SPECIFIER_DSOUND{
    0x518590a2, 0xa184, 0x11d0, {0x85, 0x22, 0x00, 0xc0, 0x4f, 0xd9, 0xba, 0xf3}};
constexpr GUID_K KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE{
    0xe1f89eb5, 0x5f46, 0x419b, {0x96, 0x7b, 0xff, 0x67, 0x70, 0xb9, 0x84, 0x01}};
constexpr GUID_K AUDIO_SIGNALPROCESSINGMODE_DEFAULT{
    0xc18e2f7e, 0x933d, 0x4965, {0xb7, 0xd1, 0x1e, 0xef, 0x22, 0x8d, 0x2a, 0xf3}};
constexpr GUID_K AUDIO_SIGNALPROCESSINGMODE_RAW{
    0x9e90ea20, 0xb493, 0x4fd1, {0xa1, 0xa8, 0x7e, 0x13, 0x61, 0xa9, 0x56, 0xcf}};

// Identifiers of this driver's filters that the port class gives no value for.
constexpr GUID_K KSNODETYPE_VOLUME{0xDED148ED, 0xAA0F, 0x44CC, {0x93, 0x5A, 0x4A, 0xF0, 0x21, 0x5B, 0x7C, 0xB2}};
constexpr GUID_K KSNODETYPE_MUTE{0x89B298C5, 0xFDB6, 0x458F, {0xA9, 0xA9, 0x61, 0x70, 0xA7, 0x9C, 0x21, 0x96}};
constexpr GUID_K KSNODETYPE_ADC{0xD45A0DBD, 0xE673, 0x46DD, {0xB1, 0xB0, 0xF9, 0x0D, 0x44, 0xF9, 0x9D, 0x9A}};
constexpr GUID_K KSDATAFORMAT_SUBTYPE_ANALOG{0x6F7D8831, 0x4A71, 0x4C00, {0xB5, 0xC6, 0x7B, 0xCF, 0xFD, 0xDB, 0xDF, 0xEC}};
constexpr GUID_K KSDATAFORMAT_SPECIFIER_NONE{0x74A36365, 0x9B8B, 0x415E, {0x81, 0xF6, 0xEB, 0xF3, 0x13, 0x64, 0x52, 0x0F}};
constexpr GUID_K KSPROPSETID_General{0x1A38C5E0, 0xC392, 0x4AFF, {0x8D, 0x34, 0xF5, 0xA7, 0x65, 0x72, 0xA2, 0xEE}};

constexpr GUID_K KSPROPSETID_Pin{0x8C134960, 0x51AD, 0x11CF, {0x87, 0x8A, 0x94, 0xF8, 0x01, 0xC1, 0x00, 0x00}};
constexpr ULONG KSPROPERTY_PIN_PROPOSEDATAFORMAT = 19;
constexpr ULONG KSPROPERTY_PIN_PROPOSEDATAFORMAT2 = 21;
constexpr ULONG KSPROPERTY_GENERAL_COMPONENTID = 0;

// The supported format: extensible PCM, 2 channels, 48000 Hz, 16 bits.
const KSDATAFORMAT_WAVEFORMATEXTENSIBLE& PcmFormat();

} // namespace vaudio
