#pragma once

// Gives the sub-window engines the KVM box's window roots that have landed (the badge).
void installW8WindowRoots();
