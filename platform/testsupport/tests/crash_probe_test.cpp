// A test that crashes when crash_stacks_test.cpp asks it to (VN_CRASH_PROBE names how), with a
// second thread parked, to show what a test process that dies by a signal prints. Under ctest it
// is asked nothing and passes.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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

TEST(CrashProbe, CrashesAsAsked) {
  const char* how = getenv("VN_CRASH_PROBE");
  if (how == nullptr) return;
  std::thread([] { parkedWhileTheTestCrashes(); }).detach();
  while (!parked) usleep(1000);
  if (strcmp(how, "abort") == 0) abortsOnPurpose();
  if (strcmp(how, "fault") == 0) faultsOnPurpose();
  ADD_FAILURE() << "no such crash: " << how;
}

}  // namespace
