#pragma once

// Gives the sub-window engines the KVM box's window roots: the badge, the float window and the
// video window.
void installW8WindowRoots();
