#pragma once

class AccountProbe;

// The sign-in helpers of the main window on the account probe, with no windows to talk to:
// autologin [reason]; switch <JSON account>; url <address> [JSON options]. The window messages a
// switch sends are answered by name only.
void registerLoginProbeCommands(AccountProbe& probe);
