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

// The supported format: extensible PCM, 2 channels, 48000 Hz, 16 bits.
const KSDATAFORMAT_WAVEFORMATEXTENSIBLE& PcmFormat();

} // namespace vaudio
