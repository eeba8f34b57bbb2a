// The WAV reader and writer and the sample conversion of the transfers.
#include "wav_bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "wav_file.h"

#include <cstring>

namespace vaudio::test {
namespace {

struct Parsed {
    bool ok;
    long offset;
    DWORD size;
    PCMWAVEFORMAT format;
};

Parsed parse(const std::string& bytes)
{
    // The stream reads the string's own memory, so `bytes` must outlive it; mode "rb" never
    // writes, which makes the const_cast harmless.
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    Parsed p{};
    p.ok = ParseWavFile(file, &p.offset, &p.size, &p.format);
    std::fclose(file);
    return p;
}

TEST(VaudioWavFileTest, ChunksInAnyOrderWithPadding)
{
    const std::string pcm(8, '\x11');
    const Parsed plain = parse(wavBytes(pcm));
    ASSERT_TRUE(plain.ok);
    // 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of "data" header put the samples at 44.
    EXPECT_EQ(plain.offset, 44);
    EXPECT_EQ(plain.size, 8u);
    // A frame is 2 channels * 16 / 8 = 4 bytes, and 48000 * 4 = 192000 bytes a second.
    const PCMWAVEFORMAT supported{1, 2, 48000, 192000, 4, 16};
    EXPECT_EQ(std::memcmp(&plain.format, &supported, 16), 0);

    // A list chunk of odd size, with its pad byte, ahead of "fmt ".
    const std::string list = std::string("LIST") + std::string("\x05\0\0\0", 4) + "abcde" + '\0';
    const Parsed listed = parse(wavBytes(pcm, 2, 48000, 16, 1, list));
    ASSERT_TRUE(listed.ok);
    // The list chunk takes 8 header bytes, 5 of text and 1 pad byte that its size field leaves
    // out.
    EXPECT_EQ(listed.offset, 44 + 14);

    // "data" ahead of "fmt ".
    std::string dataFirst = wavBytes(pcm);
    // The "fmt " chunk fills bytes 12 to 35 and "data" starts at 36. With "data" moved up, its
    // samples begin at 12 + 8 = 20.
    const std::string fmt = dataFirst.substr(12, 24);
    const std::string data = dataFirst.substr(36);
    dataFirst = dataFirst.substr(0, 12) + data + fmt;
    const Parsed swapped = parse(dataFirst);
    ASSERT_TRUE(swapped.ok);
    EXPECT_EQ(swapped.offset, 20);
    EXPECT_EQ(swapped.format.nSamplesPerSec, 48000u);
}

TEST(VaudioWavFileTest, RefusesWhatIsNotRiffWave)
{
    // In turn: no bytes, a RIFF header without chunks, a wrong first tag, and a file cut at byte
    // 36, after "fmt " but before "data". The explicit length 12 keeps the zero bytes in the
    // second.
    for (const std::string& bytes : {std::string(), std::string("RIFF\x04\0\0\0WAVE", 12), std::string("RIFX") +
                                                                                              wavBytes("x").substr(4),
                                     wavBytes("abcd").substr(0, 36)}) {
        EXPECT_FALSE(parse(bytes).ok);
    }
}

TEST(VaudioWavFileTest, ConvertsSampleWidths)
{
    int16_t out[2];
    const uint8_t eight[2] = {0x80, 0xFF};
    ConvertToPcm16(eight, out, 1, 8, 2, 1);
    EXPECT_EQ(out[0], 0);
    // 8-bit samples are unsigned around 0x80, so 0xFF is 127 steps up: 127 * 256 = 32512.
    EXPECT_EQ(out[1], 32512);
    const float floats[2] = {1.5f, -0.5f};
    ConvertToPcm16(floats, out, 1, 32, 2, 3);
    EXPECT_EQ(out[0], 32767);
    // 1.5 is clamped to the top value; -0.5 * 32767 = -16383.5 loses its fraction.
    EXPECT_EQ(out[1], -16383);
    const uint8_t wide[6] = {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80};
    ConvertToPcm16(wide, out, 1, 24, 2, 1);
    // 24-bit samples are little-endian and lose their lowest byte: AA 34 12 becomes 0x1234, and 00
    // 00 80 becomes 0x8000, which is -32768.
    EXPECT_EQ(out[0], 0x1234);
    EXPECT_EQ(out[1], -32768);
}

TEST(VaudioWavFileTest, UnfinishedRecordingIsAValidEmptyFile)
{
    char name[] = "/tmp/vaudio-wav-XXXXXX";
    const int fd = mkstemp(name);
    ::close(fd);
    FILE* file = CreateWavFile(name);
    ASSERT_NE(file, nullptr);
    // No samples were written, so only the 44 header bytes remain, equal to wavBytes with its
    // default layout.
    FinishWavFile(file);
    const std::string bytes = readText(name);
    ::unlink(name);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes, wavBytes(""));
    EXPECT_EQ(CreateWavFile("/nonexistent-folder/x.wav"), nullptr);
}

} // namespace
} // namespace vaudio::test
