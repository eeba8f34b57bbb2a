#pragma once
// A stream over a C run-time file. Paths are UTF-8; sizes and offsets are 64-bit.

#include "plinth/stream_interface.h"

#include <cstdio>
#include <string>

namespace plinth {

// Checks that the path is UTF-8 and makes it an absolute path with "/"
// separators. False for text that is not UTF-8 or when there is no current folder.
bool to_windows_filename(const char* utf8Path, std::string& out);

class FileStream : public StreamInterface {
public:
    FileStream() = default;
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Error: -1 when the path could not be converted, else the C run-time error number.
    virtual bool Open(const std::string& path, const char* mode, int* error);
    // Sharing is the system's default here; the flag is accepted for callers that pass one.
    virtual bool OpenShare(const std::string& path, const char* mode, int shareFlag, int* error);
    virtual bool DisableBuffering();

    StreamState GetState() const override { return file_ ? SS_OPEN : SS_CLOSED; }
    StreamResult Read(void* buffer, std::size_t length, std::size_t* read, int* error) override;
    StreamResult Write(const void* data, std::size_t length, std::size_t* written, int* error) override;
    void Close() override;
    bool SetPosition(uint64_t position) override;
    bool GetPosition(uint64_t* position) const override;
    bool GetSize(uint64_t* size) const override;
    bool GetAvailable(uint64_t* size) const override;
    bool Flush() override;

protected:
    virtual void DoClose();

private:
    FILE* file_ = nullptr;
};

} // namespace plinth
