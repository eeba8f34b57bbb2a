// vaudio-tool: installs, switches and tests the virtual audio device.
#include "driver_lifecycle.h"
#include "pcm_transfer.h"
#include "vaudio_tool_sdk.h"

#include "setupapi/com_apartment.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kHardwareId = "ROOT\\vaudio-driver";
// Counts the terminating zero, so the longest path accepted as an argument has 259 characters.
constexpr DWORD kMaxPath = 260;

// Ignores which console event came in and only raises the shared stop flag. TRUE reports the event
// as handled, so the default handler does not end the process.
BOOL consoleHandler(DWORD)
{
    g_stopFlag.store(1);
    return TRUE;
}

// Verbs and their words match in any letter case, so "Enable ON" works like "enable on".
bool same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// 1 on, 0 off, -1 neither.
int switchWord(const char* word, const char* on1)
{
    // on1 is the caller's own word for on, accepted beside "1" and "true"; the words for off are
    // fixed. Callers treat a negative result as a usage error.
    if (same(word, on1) || same(word, "1") || same(word, "true"))
        return 1;
    if (same(word, "off") || same(word, "0") || same(word, "false"))
        return 0;
    return -1;
}

void usage(const char* program)
{
    std::printf("\nUsage:\n");
    // Each entry is itself a printf format and gets just the program name, so a new line needs
    // exactly one %s.
    for (const char* line : {"  %s uninstall\n", "  %s reinstall  [<inf>]\n", "  %s enable     [on|off]\n", "  %s check\n",
                             "  %s neversetasdefault <on|off>\n", "  %s changedefault <pexa|nonpexa>\n",
                             "  %s speak      <output.wav>\n", "  %s mic        <input.wav>\n",
                             "  %s both       <output.wav> <input.wav>\n", "  %s startaudio\n", "  %s stopaudio\n"})
        std::printf(line, program);
    std::printf("\nreinstall defaults to vaudio-driver.inf next to this exe.\n"
                "Run 'stopaudio' before reinstall to avoid a reboot prompt, then\n"
                "run 'startaudio' afterwards to restore audio.\n"
                "Exit any running speak/mic test before reinstall: a busy audio\n"
                "endpoint can make Windows ask for a reboot to finish the install.\n");
}

// The INF beside the program, in its Windows form; false when the path does not fit.
bool infBesideProgram(std::string* path)
{
    // *path is written only on success, so a false return leaves the caller's string as it was.
    WCHAR module[kMaxPath];
    const DWORD n = GetModuleFileNameW(nullptr, module, kMaxPath);
    // GetModuleFileNameW gives 0 on failure and the buffer size when it had to cut the path. Both
    // are refused, so a shortened path is never used.
    if (n == 0 || n >= kMaxPath - 1)
        return false;
    std::string text(module, module + n);
    const size_t slash = text.rfind('\\');
    if (slash == std::string::npos)
        return false;
    // slash + 1 keeps the backslash: C:\t\tool.exe gives C:\t\vaudio-driver.inf. The new name can
    // be longer than the program's, hence the second length test.
    text = text.substr(0, slash + 1) + "vaudio-driver.inf";
    if (text.size() >= kMaxPath)
        return false;
    *path = text;
    return true;
}

// The cast matches the %lu in the messages whatever type DWORD is. Read it right after the failed
// call, before another call can replace the value.
unsigned long lastError() { return static_cast<unsigned long>(GetLastError()); }

// Runs a verb that uses COM inside a single-threaded apartment of the main thread.
template <typename Verb>
int inApartment(const char* failureText, Verb verb)
{
    // Only negative values are failures. S_FALSE, for an apartment that is already initialized,
    // goes on and needs the matching CoUninitialize too.
    const vnsetup::HRESULT hr = vnsetup::CoInitializeEx(nullptr, vnsetup::COINIT_APARTMENTTHREADED);
    if (hr < 0) {
        // failureText must hold one %08lx. Going through uint32_t stops sign extension, so a
        // negative result prints as 8 digits and not as 16 where long has 64 bits.
        std::fprintf(stderr, failureText, static_cast<unsigned long>(static_cast<uint32_t>(hr)));
        return 1;
    }
    // The verb prints its own error text, so the last error is read before CoUninitialize could
    // change it. Its return value becomes the exit code.
    const int result = verb();
    vnsetup::CoUninitialize();
    return result;
}

void printVersion(const char* format, uint64_t v, const char* suffix = nullptr)
{
    // The version packs four 16-bit parts, highest first: 0x0001000200030004 prints as 1.2.3.4.
    const auto part = [v](int shift) { return static_cast<unsigned short>((v >> shift) & 0xFFFF); };
    // The format needs a fifth %s exactly when a suffix is passed. An empty string counts as a
    // suffix; only null leaves it out.
    if (suffix)
        std::printf(format, part(48), part(32), part(16), part(0), suffix);
    else
        std::printf(format, part(48), part(32), part(16), part(0));
}

// Exit code 0 means installed and the in-use query worked, whether or not the device is in use. A
// driver that is not installed gives 1, just like a failed query.
int runCheck()
{
    BOOL installed = FALSE, reboot = FALSE;
    uint64_t version = 0;
    if (!PexaGetDriverInfo(kHardwareId, &installed, &reboot, &version)) {
        std::fprintf(stderr, "[CHECK] Failed to query driver info (error %lu)\n", lastError());
        return 1;
    }
    std::string inf;
    // The INF version is for information only: it is printed even when the driver is not
    // installed, and a missing one does not change the exit code.
    if (infBesideProgram(&inf)) {
        uint64_t infVersion = 0;
        if (PexaGetInfVersion(inf.c_str(), &infVersion))
            printVersion("[CHECK] INF package version %hu.%hu.%hu.%hu\n", infVersion);
        else
            std::printf("[CHECK] INF package version unavailable\n");
    }
    if (!installed) {
        std::printf("[CHECK] Pexa virtual audio driver is NOT installed\n");
        return 1;
    }
    printVersion("[CHECK] Pexa virtual audio driver is installed (version %hu.%hu.%hu.%hu%s)\n", version,
                 reboot ? ", reboot pending" : "");
    BOOL inUse = FALSE;
    // This query opens the driver's control device, so it comes after the installed test has
    // passed.
    if (!VaudioToolIsInUse(&inUse)) {
        std::fprintf(stderr, "[CHECK] Failed to query in-use state (error %lu)\n", lastError());
        return 1;
    }
    std::printf("[CHECK] Pexa virtual audio driver is %sin use\n", inUse ? "" : "not ");
    return 0;
}

// Needs argc of at least 2, which main checks first. Each branch returns the process exit code,
// and arguments beyond those a verb reads are ignored.
int runVerb(int argc, char** argv)
{
    const char* verb = argv[1];
    const char* arg = argc > 2 ? argv[2] : nullptr;
    if (same(verb, "uninstall")) {
        return inApartment("[UNINSTALL] CoInitializeEx failed (0x%08lx)\n", [] {
            if (!VaudioToolDriverUninstall()) {
                std::fprintf(stderr, "[UNINSTALL] Failed to uninstall driver (error %lu)\n", lastError());
                return 1;
            }
            std::printf("[UNINSTALL] Pexa virtual audio driver uninstalled\n");
            return 0;
        });
    }
    if (same(verb, "reinstall")) {
        std::string inf;
        if (arg) {
            // A path the buffer cannot hold is refused whole, never cut short.
            if (std::strlen(arg) >= kMaxPath) {
                // No system call has failed here, so the message names the error code itself
                // instead of reading the last error.
                std::fprintf(stderr, "[REINSTALL] Failed to reinstall driver (error %lu)\n",
                             static_cast<unsigned long>(ERROR_FILENAME_EXCED_RANGE));
                return 1;
            }
            inf = arg;
        } else if (!infBesideProgram(&inf)) {
            std::fprintf(stderr, "reinstall: no INF given and no vaudio-driver.inf next to the exe\n");
            return 1;
        }
        // Capturing inf by reference works because inApartment runs the lambda before it returns.
        return inApartment("[REINSTALL] CoInitializeEx failed (0x%08lx)\n", [&inf] {
            if (!VaudioToolDriverReInstall(inf.c_str())) {
                std::fprintf(stderr, "[REINSTALL] Failed to reinstall driver (error %lu)\n", lastError());
                return 1;
            }
            std::printf("[REINSTALL] Pexa virtual audio driver reinstalled\n");
            return 0;
        });
    }
    if (same(verb, "startaudio") || same(verb, "stopaudio")) {
        const bool start = same(verb, "startaudio");
        if (!(start ? StartAudioServices() : StopAudioServices())) {
            // Both formats take the same single %lu, so one argument list serves either verb.
            std::fprintf(stderr, start ? "[STARTAUDIO] Failed to start audio services (error %lu)\n"
                                       : "[STOPAUDIO] Failed to stop audio services (error %lu)\n",
                         lastError());
            return 1;
        }
        std::printf(start ? "[STARTAUDIO] Audio services started\n" : "[STOPAUDIO] Audio services stopped\n");
        return 0;
    }
    if (same(verb, "enable")) {
        // Without a word, enable means on; neversetasdefault, in contrast, insists on one.
        const int on = arg ? switchWord(arg, "on") : 1;
        if (on < 0) {
            std::fprintf(stderr, "enable requires on or off\n");
            return 1;
        }
        BOOL reboot = FALSE;
        if (!PexaDriverEnable(kHardwareId, on, &reboot)) {
            std::fprintf(stderr, "[ENABLE] Failed to %s driver (error %lu)\n", on ? "enable" : "disable", lastError());
            return 1;
        }
        // A pending reboot only adds to the message; the exit code is still 0.
        std::printf("[ENABLE] Pexa virtual audio driver %s%s\n", on ? "enabled" : "disabled",
                    reboot ? " (reboot required)" : "");
        return 0;
    }
    if (same(verb, "check"))
        return runCheck();
    if (same(verb, "neversetasdefault")) {
        const int mark = arg ? switchWord(arg, "on") : -1;
        if (mark < 0) {
            std::fprintf(stderr, "neversetasdefault requires on or off\n");
            return 1;
        }
        return inApartment("[NEVERSETDEFAULT] CoInitializeEx failed (0x%08lx)\n", [mark] {
            if (!VaudioToolNeverSetAsDefault(mark)) {
                std::fprintf(stderr, "[NEVERSETDEFAULT] Failed to %s non-default (error %lu)\n",
                             mark ? "mark" : "clear", lastError());
                return 1;
            }
            std::printf("[NEVERSETDEFAULT] Virtual speaker/mic %s non-default\n", mark ? "marked" : "cleared");
            return 0;
        });
    }
    if (same(verb, "changedefault")) {
        // Parsed by hand because switchWord has fixed words for off and would not know "nonpexa".
        // A missing or unknown word leaves -1.
        int pexa = -1;
        if (arg && (same(arg, "pexa") || same(arg, "1") || same(arg, "true")))
            pexa = 1;
        else if (arg && (same(arg, "nonpexa") || same(arg, "0") || same(arg, "false")))
            pexa = 0;
        if (pexa < 0) {
            std::fprintf(stderr, "changedefault requires pexa or nonpexa\n");
            return 1;
        }
        return inApartment("[CHANGEDEFAULT] CoInitializeEx failed (0x%08lx)\n", [pexa] {
            if (!VaudioToolChangeDefault(pexa)) {
                std::fprintf(stderr, "[CHANGEDEFAULT] Failed to change default (error %lu)\n", lastError());
                return 1;
            }
            std::printf("[CHANGEDEFAULT] Default switched to %s endpoints\n", pexa ? "Pexa" : "non-Pexa");
            return 0;
        });
    }
    if (same(verb, "speak") || same(verb, "mic")) {
        const bool speak = same(verb, "speak");
        if (!arg) {
            std::fprintf(stderr, speak ? "speak requires <output.wav>\n" : "mic requires <input.wav>\n");
            return 1;
        }
        return speak ? RunSpeak(arg) : RunMic(arg);
    }
    if (same(verb, "both")) {
        // Program, verb and two paths make 4 arguments.
        if (argc < 4) {
            std::fprintf(stderr, "Both mode requires speak output and mic input paths\n");
            return 1;
        }
        return RunBoth(argv[2], argv[3]);
    }
    // An unknown verb ends here with exit code 1 and no message.
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    PCMWAVEFORMAT format;
    // Answered from a constant in the SDK, so the format can be printed even without the driver.
    VaudioToolGetSupportedFormat(&format);
    if (argc < 2) {
        std::printf("WAV format: %d-bit, %d-channel, %d Hz sample rate\n", format.wBitsPerSample, format.nChannels,
                    static_cast<int>(format.nSamplesPerSec));
        usage(argv[0]);
        return 1;
    }
    // Registered before the verb runs, so a console event during a transfer already finds the
    // handler in place.
    SetConsoleCtrlHandler(consoleHandler, TRUE);
    const int result = runVerb(argc, argv);
    std::fflush(stdout);
    return result;
}
