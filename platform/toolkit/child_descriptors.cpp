/*
 * Sees to it that a started program inherits only its standard streams and the descriptors named
 * for it. The parent sorts the kept numbers and installs a child modifier; in the child, the
 * modifier marks the gaps between those numbers close-on-exec. A gap goes to close_range in one
 * call, or descriptor by descriptor when the kernel refuses that. Code that runs in the child must
 * not allocate, so what it needs is prepared before the fork.
 */
#include "child_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

#ifndef CLOSE_RANGE_CLOEXEC
constexpr unsigned kCloseRangeCloexec = 1U << 2;
#else
constexpr unsigned kCloseRangeCloexec = CLOSE_RANGE_CLOEXEC;
#endif

// A kernel without close_range's close-on-exec flag: every descriptor the process has open, from
// its /proc folder read with the raw system call (no allocation between fork and exec).
void markEachOnExec(unsigned first, unsigned last) {
  const int folder = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, "/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder < 0) {
    // Without /proc: every number up to the process's limit.
    const long limit = ::sysconf(_SC_OPEN_MAX);
    // The limit is a count, so 1024 makes 1023 the last number tried, which is also the end used
    // when the limit is unknown.
    const unsigned end = std::min<unsigned long>(last, limit > 0 ? static_cast<unsigned long>(limit) - 1 : 1023UL);
    for (unsigned fd = first; fd <= end; ++fd) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return;
  }
  alignas(8) char buffer[4096];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      unsigned fd = 0;
      // The folder also lists "." and "..", which the digit check below rules out.
      bool number = entry->d_name[0] != '\0';
      for (const char* c = entry->d_name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
          number = false;
          break;
        }
        fd = fd * 10 + static_cast<unsigned>(*c - '0');
      }
      // The folder's own descriptor is skipped: it was opened close-on-exec and is closed after
      // the loop.
      if (number && fd >= first && fd <= last && static_cast<int>(fd) != folder) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
      }
    }
  }
  ::close(folder);
}

void markOnExec(unsigned first, unsigned last) {
  if (first > last) return;
  if (::syscall(SYS_close_range, first, last, kCloseRangeCloexec) == 0) return;
  markEachOnExec(first, last);
}

}  // namespace

namespace vn {

void closeUnnamedDescriptorsOnExec(const int* kept, int count) {
  // With 5 and 6 kept, 3 to 4 is marked and first becomes 6; nothing lies before 6, first becomes
  // 7, and the last call marks 7 and up.
  unsigned first = 3;
  for (int i = 0; i < count; ++i) {
    if (kept[i] < 3) continue;
    const auto fd = static_cast<unsigned>(kept[i]);
    if (fd > first) markOnExec(first, fd - 1);
    // A repeated number is below first by now and must not move it.
    if (fd >= first) first = fd + 1;
    ::fcntl(kept[i], F_SETFD, 0);
  }
  markOnExec(first, UINT_MAX);
}

void keepOnlyNamedDescriptors(QProcess& process, std::vector<int> kept, std::function<void()> also) {
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  // A process has one such modifier and this replaces an earlier one, so further work for the
  // child has to come in through also.
  process.setChildProcessModifier([kept = std::move(kept), also = std::move(also)] {
    closeUnnamedDescriptorsOnExec(kept.data(), static_cast<int>(kept.size()));
    if (also) also();
  });
}

}  // namespace vn
