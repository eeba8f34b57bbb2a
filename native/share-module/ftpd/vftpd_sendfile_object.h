#pragma once

#include "plinth/reference.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace share_module {

// One running file transfer. The file is opened on the first step and
// closed at its end or, at the latest, with the object.
class vftpd_sendfile_object final : public plinth::CReference {
public:
    static constexpr uint32_t kChunkSize = 65536;
    static constexpr uint64_t kWindow = 4194304;
    static constexpr uint64_t kStepDelayMs = 10;

    vftpd_sendfile_object(uint32_t clientId, uint32_t transferId, std::string path)
        : client_id(clientId), transfer_id(transferId), path(std::move(path)) {}

    void close_file()
    {
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
    }

    std::FILE* file = nullptr;
    const uint32_t client_id;
    const uint32_t transfer_id;
    const std::string path;
    std::atomic<uint64_t> bytes_read{0};
    std::atomic<uint64_t> bytes_acked{0};

private:
    ~vftpd_sendfile_object() override { close_file(); }
};

} // namespace share_module
