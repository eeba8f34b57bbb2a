#pragma once

namespace vn::test {

// Started as "program --vn_test_fork_serve=<socket> --vn_test_fork_ready=<fd>" by a test program's
// launcher (test_unit_forward.cpp), the shared test program stays resident and forks a process for
// each test a launcher asks for; this returns only in such a process, with argc and argv replaced
// by the launcher's and its folder, umask and standard streams set as the launcher's were. Its
// environment is the launcher's already, as only launchers of that environment are served here.
// Without those arguments it returns at once and changes nothing.
void serveForksIfAsked(int& argc, char**& argv);

// For code that runs before main and makes something each test process must own (a bus daemon of
// its own, say): runs `start` at once in a program started for its tests, and in a resident copy
// in each process it forks for a test instead, where the copy's own would be shared by them all.
void inEachTestProcess(void (*start)());

}  // namespace vn::test
