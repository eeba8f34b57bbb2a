#pragma once

// Installs the settings sections this window's own pages provide (the network page, the folder
// blocks and the general options) into SetupSections. Once, at start-up; again is harmless.
void installGeneralSetupSections();
