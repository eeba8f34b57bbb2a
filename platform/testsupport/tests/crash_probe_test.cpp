// A test that crashes when crash_stacks_test.cpp asks it to (VN_CRASH_PROBE names how), with a
// second thread parked, to show what a test process that dies by a signal prints. Under ctest it
// is asked nothing and passes.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>

namespace {

std::atomic<bool> parked{false};

// Named in the stacks the test looks for: noinline keeps each a frame of its own.
__attribute__((noinline)) void parkedWhileTheTestCrashes() {
  parked = true;
  for (;;) pause();
}

__attribute__((noinline)) void abortsOnPurpose() {
  abort();
}

__attribute__((noinline)) void faultsOnPurpose() {
  // Read through a volatile, the null pointer is not known to the compiler, which would otherwise
  // put a trap (SIGILL) in place of the store.
  int* volatile target = nullptr;
  *target = 1;
}

// As the allocator finds a damaged heap: it aborts while it holds its lock (the process has a second
// thread, so it takes it), where a fork from the crash handler would wait on that lock for ever.
__attribute__((noinline)) void corruptsTheHeapOnPurpose() {
  // Beyond the per-thread cache's sizes, so that the free goes to the heap itself.
  char* first = static_cast<char*>(malloc(2000));
  char* second = static_cast<char*>(malloc(2000));
  if (second < first) std::swap(first, second);
  auto* header = reinterpret_cast<size_t*>(second) - 2;
  // The higher chunk claims the lower as its free neighbour, whose size does not agree.
  header[0] = static_cast<size_t>(second - first);
  header[1] &= ~static_cast<size_t>(1);
  reinterpret_cast<size_t*>(first)[-1] = 0x20 | 1;
  free(second);
}

TEST(CrashProbe, CrashesAsAsked) {
  const char* how = getenv("VN_CRASH_PROBE");
  if (how == nullptr) return;
  std::thread([] { parkedWhileTheTestCrashes(); }).detach();
  while (!parked) usleep(1000);
  if (strcmp(how, "abort") == 0) abortsOnPurpose();
  if (strcmp(how, "fault") == 0) faultsOnPurpose();
  if (strcmp(how, "heap") == 0) corruptsTheHeapOnPurpose();
  ADD_FAILURE() << "no such crash: " << how;
}

}  // namespace
