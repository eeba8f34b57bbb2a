#include "pcm_transfer.h"

#include "wav_file.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <thread>

std::atomic<uint32_t> g_stopFlag{0};

namespace transfer_detail {

constexpr DWORD kSpeakBlock = 65536;
constexpr DWORD kMicBlock = 8192;
constexpr DWORD kBothMicBlock = 4096;
constexpr DWORD kWaitMs = 200;

bool stopped() { return g_stopFlag.load() != 0; }

double seconds(unsigned long bytes) { return static_cast<double>(bytes) / 192000.0; }

void printInUse(VaudioToolClient* client)
{
    DWORD speak = 0, mic = 0;
    if (VaudioToolGetInUseState(client, &speak, &mic))
        std::printf("[INUSE] speak=%lu mic=%lu\n", static_cast<unsigned long>(speak), static_cast<unsigned long>(mic));
    std::fflush(stdout);
}

void waitInUse(VaudioToolClient* client, bool speak)
{
    while (!stopped()) {
        DWORD speakInUse = 0, micInUse = 0;
        if (VaudioToolGetInUseState(client, &speakInUse, &micInUse) && (speak ? speakInUse : micInUse))
            break;
        VaudioToolWaitInUseEvent(client, kWaitMs);
    }
}

unsigned long speakLoop(VaudioToolClient* client, FILE* file)
{
    auto* buffer = new uint8_t[kSpeakBlock];
    unsigned long total = 0;
    while (!stopped()) {
        const DWORD n = VaudioToolSpeakRead(client, buffer, kSpeakBlock);
        if (n) {
            PrintTransfer("SPEAK_READ", n);
            std::fwrite(buffer, 1, n, file);
            total += n;
        } else {
            VaudioToolWaitSpeakEvent(client, kWaitMs);
        }
    }
    delete[] buffer;
    return total;
}

// The input file's PCM converted to 16-bit samples; `bytes` is the converted length.
struct MicData {
    int16_t* samples = nullptr;
    DWORD bytes = 0;
    DWORD frames = 0;
    PCMWAVEFORMAT format{};
};

bool validLayout(const PCMWAVEFORMAT& f)
{
    return f.nChannels == 2 && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16 || f.wBitsPerSample == 24 ||
                                f.wBitsPerSample == 32);
}

} // namespace transfer_detail
using namespace transfer_detail;

void PrintTransfer(const char* tag, DWORD bytes)
{
    timeval now;
    gettimeofday(&now, nullptr);
    tm local;
    localtime_r(&now.tv_sec, &local);
    std::fprintf(stderr, "[%04d-%02d-%02d %02d:%02d:%02d.%03d] %-8s %8lu bytes (%5lu ms, %5lu frames)\n",
                 local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(now.tv_usec / 1000), tag, static_cast<unsigned long>(bytes),
                 static_cast<unsigned long>(static_cast<uint64_t>(bytes) * 1000 / 192000),
                 static_cast<unsigned long>(bytes / 4));
}

int RunSpeak(const char* outputPath)
{
    VaudioToolClient* client = VaudioToolCreate();
    if (!client) {
        std::fprintf(stderr, "Failed to open audio IPC (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    unsigned long total = 0;
    int result = 0;
    FILE* file = nullptr;
    if (!VaudioToolSetEnable(client, TRUE, FALSE)) {
        std::fprintf(stderr, "Failed to enable speak\n");
        result = 1;
    } else {
        std::printf("Waiting for speak to become in-use...\n");
        printInUse(client);
        waitInUse(client, true);
        printInUse(client);
        file = CreateWavFile(outputPath);
        if (!file) {
            std::fprintf(stderr, "Failed to create output file %s\n", outputPath);
            result = 1;
        } else {
            std::printf("Speak running (Ctrl+C to stop). Recording PCM to: %s\n", outputPath);
            std::fflush(stdout);
            total = speakLoop(client, file);
            FinishWavFile(file);
        }
    }
    std::printf("Speak stopped. Total: %lu bytes (%.2f s)\n", total, seconds(total));
    VaudioToolDestroy(client);
    return result;
}

int RunMic(const char* inputPath)
{
    VaudioToolClient* client = VaudioToolCreate();
    if (!client) {
        std::fprintf(stderr, "Failed to open audio IPC (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    char message[512];
    const auto fail = [client](const char* text) {
        std::fputs(text, stderr);
        std::printf("Mic stopped. Total: %lu bytes (%.2f s)\n", 0ul, 0.0);
        VaudioToolDestroy(client);
        return 1;
    };
    if (!VaudioToolSetEnable(client, FALSE, TRUE))
        return fail("Failed to enable mic\n");
    std::printf("Waiting for mic to become in-use...\n");
    printInUse(client);
    waitInUse(client, false);
    printInUse(client);
    FILE* file = std::fopen(inputPath, "rb");
    if (!file) {
        std::snprintf(message, sizeof message, "Failed to open input file %s\n", inputPath);
        return fail(message);
    }
    long offset = 0;
    DWORD size = 0;
    PCMWAVEFORMAT format{};
    if (!ParseWavFile(file, &offset, &size, &format)) {
        std::fclose(file);
        return fail("Failed to parse WAV file (not a valid RIFF/WAVE)\n");
    }
    PCMWAVEFORMAT supported;
    VaudioToolGetSupportedFormat(&supported);
    if (std::memcmp(&format, &supported, sizeof format) != 0) {
        std::fclose(file);
        std::snprintf(message, sizeof message,
                      "ERROR: WAV format is %d-bit, %d ch, %d Hz.\n       The driver requires %d-bit, %d ch, %d Hz.\n"
                      "       Use ffmpeg to resample:\n"
                      "         ffmpeg -i input.wav -ar 48000 -ac 2 -sample_fmt s16 output.wav\n",
                      format.wBitsPerSample, format.nChannels, static_cast<int>(format.nSamplesPerSec), 16, 2, 48000);
        return fail(message);
    }
    const DWORD frames = size / 4;
    std::printf("WAV format: %d-bit, %d ch, %d Hz, %lu frames (%.1f s)\n", format.wBitsPerSample, format.nChannels,
                static_cast<int>(format.nSamplesPerSec), static_cast<unsigned long>(frames),
                static_cast<double>(frames) / format.nSamplesPerSec);
    auto* raw = new (std::nothrow) uint8_t[size ? size : 1];
    auto* pcm = new (std::nothrow) int16_t[frames * 2 + 1];
    if (!raw || !pcm) {
        delete[] raw;
        delete[] pcm;
        std::fclose(file);
        std::snprintf(message, sizeof message, "Out of memory for WAV data (%lu bytes)\n",
                      static_cast<unsigned long>(size) + frames * 4ul);
        return fail(message);
    }
    if (std::fseek(file, offset, SEEK_SET) != 0 || std::fread(raw, 1, size, file) != size) {
        delete[] raw;
        delete[] pcm;
        std::fclose(file);
        return fail("Failed to read WAV data\n");
    }
    std::fclose(file);
    ConvertToPcm16(raw, pcm, frames, format.wBitsPerSample, format.nChannels, format.wFormatTag);
    delete[] raw;
    std::printf("Mic running (Ctrl+C to stop). Playing: %s\n", inputPath);
    std::fflush(stdout);
    const DWORD bytes = frames * 4;
    unsigned long total = 0;
    while (!stopped() && bytes > 0) {
        DWORD position = 0;
        while (position < bytes && !stopped()) {
            VaudioToolWaitMicEvent(client, kWaitMs);
            const DWORD chunk = bytes - position < kMicBlock ? bytes - position : kMicBlock;
            const DWORD n = VaudioToolMicWrite(client, reinterpret_cast<uint8_t*>(pcm) + position, chunk);
            if (n) {
                PrintTransfer("MIC_WRITE", n);
                position += n;
                total += n;
            }
        }
    }
    delete[] pcm;
    std::printf("Mic stopped. Total: %lu bytes (%.2f s)\n", total, seconds(total));
    VaudioToolDestroy(client);
    return 0;
}

namespace transfer_detail {

struct BothContext {
    VaudioToolClient* client;
    const char* outputPath;
    const char* inputPath;
};

int speakWorker(const BothContext& context)
{
    FILE* file = CreateWavFile(context.outputPath);
    if (!file) {
        std::fprintf(stderr, "[speak] Failed to create output file %s\n", context.outputPath);
        return 1;
    }
    const unsigned long total = speakLoop(context.client, file);
    FinishWavFile(file);
    std::printf("[speak] Stopped. Total: %lu bytes (%.2f s)\n", total, seconds(total));
    return 0;
}

int micWorker(const BothContext& context)
{
    FILE* file = std::fopen(context.inputPath, "rb");
    if (!file) {
        std::fprintf(stderr, "[mic] Failed to open input file %s\n", context.inputPath);
        return 1;
    }
    long offset = 0;
    DWORD size = 0;
    PCMWAVEFORMAT format{};
    // The output holds two channels of 16 bits; other layouts cannot be converted into it.
    if (!ParseWavFile(file, &offset, &size, &format) || !validLayout(format)) {
        std::fclose(file);
        std::fprintf(stderr, "[mic] Failed to parse WAV file\n");
        return 1;
    }
    const DWORD frameBytes = static_cast<DWORD>(format.wBitsPerSample / 8) * format.nChannels;
    auto* raw = new (std::nothrow) uint8_t[size ? size : 1];
    auto* pcm = new (std::nothrow) int16_t[static_cast<size_t>(size / frameBytes) * 2 + 1];
    if (!raw || !pcm) {
        delete[] raw;
        delete[] pcm;
        std::fclose(file);
        std::fprintf(stderr, "[mic] Out of memory\n");
        return 1;
    }
    size_t got = 0;
    if (std::fseek(file, offset, SEEK_SET) == 0)
        got = std::fread(raw, 1, size, file);
    std::fclose(file);
    // Only what was read plays: a data chunk shorter than it claims yields fewer frames.
    const auto frames = static_cast<DWORD>(got / frameBytes);
    ConvertToPcm16(raw, pcm, frames, format.wBitsPerSample, format.nChannels, format.wFormatTag);
    delete[] raw;
    std::printf("[mic] %s: %lu frames (%.1f s)\n", context.inputPath, static_cast<unsigned long>(frames),
                static_cast<double>(frames) / 48000.0);
    std::fflush(stdout);
    const DWORD bytes = frames * 4;
    unsigned long total = 0;
    while (!stopped() && bytes > 0) {
        DWORD position = 0;
        while (position < bytes && !stopped()) {
            const DWORD chunk = bytes - position < kBothMicBlock ? bytes - position : kBothMicBlock;
            const DWORD n = VaudioToolMicWrite(context.client, reinterpret_cast<uint8_t*>(pcm) + position, chunk);
            if (!n) {
                VaudioToolWaitMicEvent(context.client, kWaitMs);
                continue;
            }
            PrintTransfer("MIC_WRITE", n);
            position += n;
            total += n;
        }
    }
    delete[] pcm;
    std::printf("[mic] Stopped. Total: %lu bytes (%.2f s)\n", total, seconds(total));
    return 0;
}

} // namespace transfer_detail

int RunBoth(const char* outputPath, const char* inputPath)
{
    VaudioToolClient* client = VaudioToolCreate();
    if (!client) {
        std::fprintf(stderr, "Failed to open audio IPC (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    if (!VaudioToolSetEnable(client, TRUE, TRUE)) {
        std::fprintf(stderr, "Failed to enable speak and mic\n");
        VaudioToolDestroy(client);
        return 1;
    }
    std::printf("Both mode running (Ctrl+C to stop).\n");
    std::fflush(stdout);
    const BothContext context{client, outputPath, inputPath};
    int result = 0;
    try {
        std::thread speak([&context] { speakWorker(context); });
        std::thread mic;
        try {
            mic = std::thread([&context] { micWorker(context); });
        } catch (...) {
            std::fprintf(stderr, "Failed to start worker threads\n");
            g_stopFlag = 1;
            result = 1;
        }
        speak.join();
        if (mic.joinable())
            mic.join();
    } catch (...) {
        std::fprintf(stderr, "Failed to start worker threads\n");
        result = 1;
    }
    VaudioToolDestroy(client);
    return result;
}
