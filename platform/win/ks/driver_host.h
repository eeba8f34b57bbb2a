#pragma once
// Runs a driver as the system would: entry, add device, start; serves its control device as a
// Unix socket (one connection, one handle); and plays the audio engine: a WAV file played into
// the speaker filter, the microphone filter recorded into another.

#include "ks/portcls.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vnks {

class EngineStream;

class DriverHost final {
 public:
    DriverHost();
    ~DriverHost();
    DriverHost(const DriverHost&) = delete;
    DriverHost& operator=(const DriverHost&) = delete;

    // Loads the driver library and starts its device; false with a message on failure.
    bool load(const std::string& libraryPath, std::string* error);
    // Serves the control device named by `link` ("\DosDevices\X") on the socket X.
    bool serve(const std::u16string& link, const std::string& socketPath, std::string* error);
    bool play(const std::string& wavPath, std::string* error);
    bool record(const std::string& wavPath, std::string* error);
    // Streams stop, connections close, the device is removed and the driver unloaded.
    void shutdown();
    // Pool tags left after shutdown.
    std::vector<std::string> leaks() const { return _leaks; }
    std::string status() const;

 private:
    void acceptLoop();
    void serveConnection(int fd);

    void* _library = nullptr;
    DRIVER_OBJECT _driver;
    DEVICE_OBJECT _physical;
    DEVICE_OBJECT* _control = nullptr;
    int _listenFd = -1;
    int _wake[2] = {-1, -1};
    std::string _socketPath;
    std::thread _acceptThread;
    std::mutex _connectionsMutex;
    std::vector<std::thread> _connectionThreads;
    std::vector<int> _connectionFds;
    std::atomic<int> _openClients{0};
    std::unique_ptr<EngineStream> _render;
    std::unique_ptr<EngineStream> _capture;
    std::vector<std::string> _leaks;
    FILE* _recordFile = nullptr;
    bool _shutDown = false;
};

} // namespace vnks
