#pragma once

// Gives the sub-window engine the roots of the notice windows landed so far (the device-list
// control and attention notices, the ad pop-up, the connection group and its cancel-confirm
// window, chat, the voice alerts and the own voice window, the permission request and own
// permission windows, the hand-over request and waiting windows, the incoming request and
// Windows-user request windows, the interrupt window and the add-to-blacklist window); the other
// notice kinds keep the pending page.
void installNoticeWindowRoots();
