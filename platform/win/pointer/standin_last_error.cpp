// The calling thread's last error, shared by every stand-in of vn::win.
#include <cstdint>

namespace vn::win {

namespace {
thread_local uint32_t lastErrorValue = 0;
}  // namespace

uint32_t GetLastError() { return lastErrorValue; }
void SetLastError(uint32_t error) { lastErrorValue = error; }

}  // namespace vn::win
