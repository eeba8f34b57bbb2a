// Handles, file mappings and events. A named object is a file in the runtime folder; every handle
// holds its own shared flock on it, so the name exists exactly as long as some process holds a
// handle (or a view), and a file nobody holds is stale and replaced.
#include "runtime_folder.h"
#include "win_base.h"
#include "win_clock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace vn::w32 {

struct KernelObject {
  virtual ~KernelObject() = default;
};

namespace {

struct MappingObject final : KernelObject {
  int fd = -1;
  size_t size = 0;
  bool writable = true;
  ~MappingObject() override {
    if (fd >= 0) ::close(fd);
  }
};

struct LocalEventState {
  bool manualReset = true;
  bool signalled = false;
};

struct EventObject final : KernelObject {
  std::shared_ptr<LocalEventState> local;  // unnamed events
  int fd = -1;                             // named events: one state byte in the file
  uint8_t* state = nullptr;
  ~EventObject() override {
    if (state != nullptr) ::munmap(state, 1);
    if (fd >= 0) ::close(fd);
  }
};

std::mutex tableMutex;
std::condition_variable eventChanged;
std::set<KernelObject*> liveHandles;
std::map<const void*, size_t> liveViews;

HANDLE addHandle(std::unique_ptr<KernelObject> object) {
  std::lock_guard lock(tableMutex);
  KernelObject* raw = object.release();
  liveHandles.insert(raw);
  return raw;
}

template <typename T>
T* lookup(HANDLE handle) {
  auto* object = static_cast<KernelObject*>(handle);
  if (liveHandles.count(object) == 0) return nullptr;
  return dynamic_cast<T*>(object);
}

// Serialises creating and opening named objects across processes.
class NamespaceLock {
 public:
  NamespaceLock() {
    const std::string dir = RuntimeFolder();
    if (dir.empty()) return;
    _fd = ::open((dir + "/objects.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd >= 0) ::flock(_fd, LOCK_EX);
  }
  ~NamespaceLock() {
    if (_fd >= 0) ::close(_fd);
  }
  NamespaceLock(const NamespaceLock&) = delete;
  NamespaceLock& operator=(const NamespaceLock&) = delete;

 private:
  int _fd = -1;
};

// Opens or creates the file of a named object under the namespace lock. created tells whether the
// object is new (no holder was left); an existing object keeps its content.
int openNamed(const std::string& path, bool create, size_t size, bool& created) {
  created = false;
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    if (!create) {
      ::unlink(path.c_str());
      ::close(fd);
      return -1;
    }
    if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      ::close(fd);
      return -1;
    }
    created = true;
  }
  ::flock(fd, LOCK_SH);
  return fd;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, const void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name) {
  const uint64_t size = (uint64_t{sizeHigh} << 32) | sizeLow;
  auto mapping = std::make_unique<MappingObject>();
  if (file != INVALID_HANDLE_VALUE && file != nullptr) {
    // A view of an open file: the file object carries its descriptor in a mapping object.
    MappingObject* source = nullptr;
    {
      std::lock_guard lock(tableMutex);
      source = lookup<MappingObject>(file);
    }
    if (source == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    struct stat st {};
    if (::fstat(source->fd, &st) != 0 || st.st_size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    mapping->fd = ::dup(source->fd);
    mapping->size = size != 0 ? size : static_cast<size_t>(st.st_size);
    mapping->writable = protect == PAGE_READWRITE;
    SetLastError(ERROR_SUCCESS);
    return addHandle(std::move(mapping));
  }
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (name == nullptr) {
    mapping->fd = ::memfd_create("mapping", MFD_CLOEXEC);
    if (mapping->fd < 0 || ::ftruncate(mapping->fd, static_cast<off_t>(size)) != 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    mapping->size = size;
    SetLastError(ERROR_SUCCESS);
    return addHandle(std::move(mapping));
  }
  const std::string path = NamedObjectPath("mapping", name);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  bool created = false;
  {
    NamespaceLock nsLock;
    mapping->fd = openNamed(path, true, size, created);
  }
  if (mapping->fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st {};
  ::fstat(mapping->fd, &st);
  mapping->size = static_cast<size_t>(st.st_size);
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return addHandle(std::move(mapping));
}

HANDLE OpenFileMappingW(DWORD access, BOOL, LPCWSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string path = NamedObjectPath("mapping", name);
  auto mapping = std::make_unique<MappingObject>();
  bool created = false;
  {
    NamespaceLock nsLock;
    mapping->fd = path.empty() ? -1 : openNamed(path, false, 0, created);
  }
  if (mapping->fd < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  struct stat st {};
  ::fstat(mapping->fd, &st);
  mapping->size = static_cast<size_t>(st.st_size);
  mapping->writable = (access & FILE_MAP_WRITE) != 0;
  SetLastError(ERROR_SUCCESS);
  return addHandle(std::move(mapping));
}

void* MapViewOfFile(HANDLE handle, DWORD access, DWORD, DWORD, size_t bytes) {
  std::lock_guard lock(tableMutex);
  auto* mapping = lookup<MappingObject>(handle);
  if (mapping == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool write = (access & FILE_MAP_WRITE) != 0;
  if (write && !mapping->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const size_t size = bytes == 0 ? mapping->size : bytes;
  if (size == 0 || size > mapping->size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* view = ::mmap(nullptr, size, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED, mapping->fd, 0);
  if (view == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  liveViews[view] = size;
  SetLastError(ERROR_SUCCESS);
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  std::lock_guard lock(tableMutex);
  const auto it = liveViews.find(view);
  if (it == liveViews.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ::munmap(const_cast<void*>(view), it->second);
  liveViews.erase(it);
  return TRUE;
}

size_t VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* info, size_t length) {
  if (info == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) return 0;
  std::lock_guard lock(tableMutex);
  const auto* byte = static_cast<const uint8_t*>(address);
  auto it = liveViews.upper_bound(address);
  if (it == liveViews.begin()) return 0;
  --it;
  const auto* base = static_cast<const uint8_t*>(it->first);
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t region = (it->second + page - 1) / page * page;
  if (byte < base || byte >= base + region) return 0;
  *info = {};
  info->BaseAddress = const_cast<uint8_t*>(base);
  info->AllocationBase = info->BaseAddress;
  info->RegionSize = region - static_cast<size_t>(byte - base);
  info->State = 0x1000;  // committed
  return sizeof(MEMORY_BASIC_INFORMATION);
}

HANDLE CreateEventW(const void*, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  auto event = std::make_unique<EventObject>();
  if (name == nullptr) {
    event->local = std::make_shared<LocalEventState>();
    event->local->manualReset = manualReset != FALSE;
    event->local->signalled = initialState != FALSE;
    SetLastError(ERROR_SUCCESS);
    return addHandle(std::move(event));
  }
  const std::string path = NamedObjectPath("event", name);
  bool created = false;
  {
    NamespaceLock nsLock;
    event->fd = path.empty() ? -1 : openNamed(path, true, 1, created);
    if (event->fd >= 0) {
      void* state = ::mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, event->fd, 0);
      event->state = state == MAP_FAILED ? nullptr : static_cast<uint8_t*>(state);
      if (event->state != nullptr && created) *event->state = initialState != FALSE ? 1 : 0;
    }
  }
  if (event->state == nullptr) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return addHandle(std::move(event));
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string path = NamedObjectPath("event", name);
  auto event = std::make_unique<EventObject>();
  bool created = false;
  {
    NamespaceLock nsLock;
    event->fd = path.empty() ? -1 : openNamed(path, false, 0, created);
    if (event->fd >= 0) {
      void* state = ::mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, event->fd, 0);
      event->state = state == MAP_FAILED ? nullptr : static_cast<uint8_t*>(state);
    }
  }
  if (event->state == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return addHandle(std::move(event));
}

namespace {
BOOL setEventState(HANDLE handle, bool signalled) {
  std::lock_guard lock(tableMutex);
  auto* event = lookup<EventObject>(handle);
  if (event == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (event->local) {
    event->local->signalled = signalled;
  } else {
    __atomic_store_n(event->state, signalled ? 1 : 0, __ATOMIC_SEQ_CST);
  }
  eventChanged.notify_all();
  return TRUE;
}

// Under tableMutex: whether the object is signalled; consumes an auto-reset event's signal.
int takeSignal(HANDLE handle, bool consume) {
  auto* event = lookup<EventObject>(handle);
  if (event == nullptr) return -1;
  if (event->local) {
    const bool on = event->local->signalled;
    if (on && consume && !event->local->manualReset) event->local->signalled = false;
    return on ? 1 : 0;
  }
  return __atomic_load_n(event->state, __ATOMIC_SEQ_CST) != 0 ? 1 : 0;
}
}  // namespace

BOOL SetEvent(HANDLE event) { return setEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return setEventState(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock lock(tableMutex);
  for (;;) {
    DWORD on = 0;
    for (DWORD i = 0; i < count; ++i) {
      const int state = takeSignal(handles[i], false);
      if (state < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      }
      if (state == 1 && !waitAll) {
        takeSignal(handles[i], true);
        return WAIT_OBJECT_0 + i;
      }
      on += static_cast<DWORD>(state);
    }
    if (waitAll && on == count) {
      for (DWORD i = 0; i < count; ++i) takeSignal(handles[i], true);
      return WAIT_OBJECT_0;
    }
    const auto now = std::chrono::steady_clock::now();
    if (milliseconds == 0 || (milliseconds != INFINITE && now >= deadline)) return WAIT_TIMEOUT;
    // Named events change in other processes without a notification: look again every few ms.
    auto next = now + std::chrono::milliseconds(5);
    if (milliseconds != INFINITE && next > deadline) next = deadline;
    eventChanged.wait_until(lock, next);
  }
}

BOOL CloseHandle(HANDLE handle) {
  std::unique_ptr<KernelObject> object;
  {
    std::lock_guard lock(tableMutex);
    auto* raw = static_cast<KernelObject*>(handle);
    if (liveHandles.erase(raw) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object.reset(raw);
  }
  return TRUE;
}

// Wraps an open descriptor into a handle; used by CreateFileW.
HANDLE HandleFromDescriptor(int fd) {
  auto mapping = std::make_unique<MappingObject>();
  mapping->fd = fd;
  mapping->writable = false;
  return addHandle(std::move(mapping));
}

int DescriptorOfHandle(HANDLE handle) {
  std::lock_guard lock(tableMutex);
  auto* mapping = lookup<MappingObject>(handle);
  return mapping == nullptr ? -1 : mapping->fd;
}

}  // namespace vn::w32
