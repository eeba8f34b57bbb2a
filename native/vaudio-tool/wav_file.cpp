#include "wav_file.h"

#include <cmath>
#include <cstring>

namespace wav_detail {

bool writeAll(FILE* file, const void* data, size_t size) { return std::fwrite(data, 1, size, file) == size; }

} // namespace wav_detail
using namespace wav_detail;

bool WriteWavHeader(FILE* file, const PCMWAVEFORMAT& format, DWORD dataSize)
{
    uint8_t riff[12];
    std::memcpy(riff, "RIFF", 4);
    const DWORD riffSize = dataSize + 36;
    std::memcpy(riff + 4, &riffSize, 4);
    std::memcpy(riff + 8, "WAVE", 4);
    uint8_t fmt[8 + 16];
    std::memcpy(fmt, "fmt ", 4);
    const DWORD fmtSize = 16;
    std::memcpy(fmt + 4, &fmtSize, 4);
    std::memcpy(fmt + 8, &format, 16);
    uint8_t data[8];
    std::memcpy(data, "data", 4);
    std::memcpy(data + 4, &dataSize, 4);
    return writeAll(file, riff, sizeof riff) && writeAll(file, fmt, sizeof fmt) && writeAll(file, data, sizeof data);
}

FILE* CreateWavFile(const char* path)
{
    if (!path)
        return nullptr;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return nullptr;
    PCMWAVEFORMAT format;
    VaudioToolGetSupportedFormat(&format);
    if (!WriteWavHeader(file, format, 0)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

void FinishWavFile(FILE* file)
{
    if (!file)
        return;
    const long position = std::ftell(file);
    if (position >= 44) {
        PCMWAVEFORMAT format;
        VaudioToolGetSupportedFormat(&format);
        std::fseek(file, 0, SEEK_SET);
        WriteWavHeader(file, format, static_cast<DWORD>(position - 44));
    }
    std::fclose(file);
}

bool ParseWavFile(FILE* file, long* dataOffset, DWORD* dataSize, PCMWAVEFORMAT* format)
{
    uint8_t riff[12];
    if (std::fread(riff, 1, 12, file) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    DWORD riffSize;
    std::memcpy(&riffSize, riff + 4, 4);
    if (riffSize < 4)
        return false;
    uint64_t left = riffSize - 4u;
    if (left <= 7)
        return false;
    bool haveFormat = false, haveData = false;
    while (left >= 8) {
        uint8_t header[8];
        if (std::fread(header, 1, 8, file) != 8)
            break;
        left -= 8;
        DWORD size;
        std::memcpy(&size, header + 4, 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            std::memset(format, 0, sizeof *format);
            const DWORD take = size < 16 ? size : 16;
            if (std::fread(format, 1, take, file) != take)
                break;
            if (size > take && std::fseek(file, static_cast<long>(size - take), SEEK_CUR) != 0)
                break;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            *dataOffset = std::ftell(file);
            *dataSize = size;
            haveData = true;
            if (std::fseek(file, static_cast<long>(size), SEEK_CUR) != 0)
                break;
        } else if (std::fseek(file, static_cast<long>(size), SEEK_CUR) != 0) {
            break;
        }
        left = left > size ? left - size : 0;
        if (size & 1) {
            std::fseek(file, 1, SEEK_CUR);
            left = left > 0 ? left - 1 : 0;
        }
    }
    return haveFormat && haveData;
}

void ConvertToPcm16(const void* source, int16_t* destination, DWORD frames, WORD bitsPerSample, WORD channels,
                    WORD formatTag)
{
    const auto* in = static_cast<const uint8_t*>(source);
    const size_t samples = static_cast<size_t>(frames) * channels;
    for (size_t i = 0; i < samples; ++i) {
        int16_t value;
        if (formatTag == 3 && bitsPerSample == 32) {
            float f;
            std::memcpy(&f, in + i * 4, 4);
            double scaled = static_cast<double>(f) * 32767.0;
            if (std::isnan(scaled))
                scaled = 0;
            scaled = scaled < -32768.0 ? -32768.0 : scaled > 32767.0 ? 32767.0 : scaled;
            value = static_cast<int16_t>(scaled);
        } else if (bitsPerSample == 8) {
            value = static_cast<int16_t>(in[i] * 256 - 32768);
        } else if (bitsPerSample == 24) {
            value = static_cast<int16_t>(in[i * 3 + 1] | in[i * 3 + 2] << 8);
        } else if (bitsPerSample == 32) {
            value = static_cast<int16_t>(in[i * 4 + 2] | in[i * 4 + 3] << 8);
        } else {
            std::memcpy(&value, in + i * 2, 2);
        }
        destination[i] = value;
    }
}
