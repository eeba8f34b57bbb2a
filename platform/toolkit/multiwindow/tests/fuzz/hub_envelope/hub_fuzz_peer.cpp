// Stands in for a sub-window engine in the hub's fuzz entry: keeps what the hub wrote to its
// standard input (hub address, the window's secret) in "<VN_HUB_FUZZ_DUMP>/launch-<id>" for the
// harness, then waits to be ended. It never connects: the harness speaks for it.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  // Ends with the harness, even when the harness is killed by a finding.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) return 1;
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const char* dump = std::getenv("VN_HUB_FUZZ_DUMP");
  if (dump != nullptr && argc > 2) {
    const std::string path = std::string(dump) + "/launch-" + argv[2];
    if (FILE* file = std::fopen((path + ".part").c_str(), "wb")) {
      std::fwrite(input.data(), 1, input.size(), file);
      std::fclose(file);
      std::rename((path + ".part").c_str(), path.c_str());
    }
  }
  for (;;) ::pause();
}
