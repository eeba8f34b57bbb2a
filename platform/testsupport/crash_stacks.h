#pragma once

namespace vn::test {

// Makes this test process, should it die by SIGABRT, SIGSEGV, SIGBUS, SIGFPE or SIGILL, print the
// stack of every thread to its standard error first (by gdb, attached from a child; without gdb,
// the crashing thread's own backtrace), and then die by the same signal, so its status is as it
// was. CI keeps only the log of a run: a crash that could not be made to happen again would
// otherwise leave a single line. Left off in a death test's child, where the death is wanted, with
// VN_TEST_CRASH_STACKS=0, and for a signal that already has a handler (a sanitizer's report).
// Only this process prints: a child it forks that dies (on purpose, as some tests' do) does not.
void printStacksOnCrash(int argc, char** argv);

}  // namespace vn::test
