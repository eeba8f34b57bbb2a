// Load and unload of the library play process attach and detach; a load
// that ends the process leaves the hooks in place.
#include "hook_state.h"

namespace {

__attribute__((constructor)) void OnLoad()
{
    consolehook::Attach();
}

__attribute__((destructor)) void OnUnload()
{
    consolehook::Detach(VnWinProcessEnding());
}

} // namespace
