#pragma once
// What the WriteFile export (redirectable by hooks) hands each kind of handle to.

#include "handle_table.h"

namespace vnwin {

BOOL pipeWrite(const std::shared_ptr<KernelObject>& object, const void* data, DWORD length, DWORD* done,
               OVERLAPPED* overlapped);
BOOL diskWrite(const std::shared_ptr<KernelObject>& object, const void* data, DWORD length, DWORD* done);
BOOL consoleWriteBytes(const std::shared_ptr<KernelObject>& object, const void* data, DWORD length, DWORD* done);
HANDLE openConsoleOutput();

struct DiskFileObject : KernelObject {
    explicit DiskFileObject(int descriptor) : KernelObject(Kind::DiskFile), fd(descriptor) {}
    ~DiskFileObject() override;
    int fd;
};

} // namespace vnwin
