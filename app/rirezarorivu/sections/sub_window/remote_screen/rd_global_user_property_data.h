#pragma once

// The user's settings shared by every session of a window.
struct RdGlobalUserPropertyData {
  // Ask before closing the remote window.
  bool closeConfirm = true;
};
