/*
 * Keeps one C file pointer, where null means closed, and the operations test it before touching
 * the file. Opening first closes the former file, then makes the path absolute and hands it to
 * fopen. Closing goes through the virtual DoClose() and clears the pointer afterwards, so a second
 * Close() does nothing.
 */
#include "plinth/file_stream.h"

#include "plinth/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace plinth {

namespace {

void setError(int* error, int value)
{
    if (error)
        *error = value;
}


} // namespace

bool to_windows_filename(const char* utf8Path, std::string& out)
{
    if (!utf8Path)
        return false;
    std::string path(utf8Path);
    // A path that needed replacement characters would name another file.
    if (!is_strict_utf8(path))
        return false;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::filesystem::path full(path);
    if (full.is_relative()) {
        std::error_code ec;
        const auto cwd = std::filesystem::current_path(ec);
        if (ec)
            return false;
        full = cwd / full;
    }
    // Works on the text alone, without following symbolic links: "/a/b/../c" becomes "/a/c".
    out = full.lexically_normal().string();
    return true;
}

FileStream::~FileStream()
{
    // Virtual calls in a destructor stop at this class, so an overriding DoClose() runs only if
    // the derived destructor closes the file itself.
    Close();
    SignalEvent.disconnect_all();
}

bool FileStream::Open(const std::string& path, const char* mode, int* error)
{
    return OpenShare(path, mode, 0, error);
}

bool FileStream::OpenShare(const std::string& path, const char* mode, int /*shareFlag*/, int* error)
{
    // Closing comes before any check, so a failed open leaves the stream closed and not on its
    // former file.
    Close();
    std::string native;
    if (!to_windows_filename(path.c_str(), native)) {
        setError(error, -1);
        return false;
    }
    file_ = std::fopen(native.c_str(), mode ? mode : "rb");
    if (!file_)
        setError(error, errno);
    return file_ != nullptr;
}

bool FileStream::DisableBuffering()
{
    if (!file_)
        return false;
    // The C library allows this only after opening and before any other operation on the file.
    return std::setvbuf(file_, nullptr, _IONBF, 0) == 0;
}

StreamResult FileStream::Read(void* buffer, std::size_t length, std::size_t* read, int* error)
{
    if (!file_)
        return SR_EOS;
    const std::size_t got = length ? std::fread(buffer, 1, length, file_) : 0;
    // A short read is a success. Reading 16 bytes from a 10-byte file gives 10, and the next call
    // reports the end.
    if (got > 0 || length == 0) {
        if (read)
            *read = got;
        return SR_SUCCESS;
    }
    if (std::feof(file_))
        return SR_EOS;
    setError(error, errno);
    return SR_ERROR;
}

StreamResult FileStream::Write(const void* data, std::size_t length, std::size_t* written, int* error)
{
    if (!file_)
        return SR_EOS;
    const std::size_t put = length ? std::fwrite(data, 1, length, file_) : 0;
    // A partial write also counts as success, so the caller must compare the stored count with the
    // length.
    if (put > 0 || length == 0) {
        if (written)
            *written = put;
        return SR_SUCCESS;
    }
    setError(error, errno);
    return SR_ERROR;
}

void FileStream::Close()
{
    if (file_) {
        DoClose();
        file_ = nullptr;
    }
}

void FileStream::DoClose()
{
    std::fclose(file_);
}

bool FileStream::SetPosition(uint64_t position)
{
    // off_t is signed; a larger value would turn negative in the cast below.
    if (!file_ || position > static_cast<uint64_t>(INT64_MAX))
        return false;
    return fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool FileStream::GetPosition(uint64_t* position) const
{
    if (!file_)
        return false;
    const off_t offset = ftello(file_);
    if (offset < 0)
        return false;
    if (position)
        *position = static_cast<uint64_t>(offset);
    return true;
}

bool FileStream::GetSize(uint64_t* size) const
{
    if (!file_)
        return false;
    struct stat info {};
    if (fstat(fileno(file_), &info) != 0)
        return false;
    if (size)
        *size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool FileStream::GetAvailable(uint64_t* size) const
{
    uint64_t total = 0;
    uint64_t offset = 0;
    if (!GetSize(&total) || !GetPosition(&offset))
        return false;
    // The position can lie past the size after a seek, or while written bytes still wait in the C
    // buffer; the unsigned difference would wrap.
    if (size)
        *size = total > offset ? total - offset : 0;
    return true;
}

bool FileStream::Flush()
{
    if (!file_)
        return false;
    return std::fflush(file_) == 0;
}

} // namespace plinth
