#pragma once

// Gives the sub-window engines the KVM box's window roots that have landed (the badge and the float window).
void installW8WindowRoots();
