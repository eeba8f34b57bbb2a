#pragma once

// The rights the inviting user grants in a hand-over of control, as the invitation dialog
// returns them.
struct ChangeControlInviteResult {
  bool allowControl = true;
  bool syncClipboard = true;
  bool transferFiles = true;

  // The invitation's permission setting: 0x08 always, 0x04 control, 0x02 clipboard, 0x01 files.
  int permissionMask() const { return 8 | (allowControl ? 4 : 0) | (syncClipboard ? 2 : 0) | (transferFiles ? 1 : 0); }
};
