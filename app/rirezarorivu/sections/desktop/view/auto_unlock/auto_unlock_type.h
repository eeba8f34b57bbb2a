#pragma once

// The session's automatic-unlock state; it drives the bottom tip (shown for every state but
// `none` and `unlockSuccess`) and the menu. Not persisted.
enum class AutoUnlockType {
  none,              // nothing to show (also after the tip was tapped)
  unlockPassword,    // the remote lock screen waits for a password
  unlockNoPassword,  // locked by an account without a password
  unlockTimeout,     // a password was sent and no result came within 10 seconds
  unlockFailed,      // the remote rejected the sent password
  unlockSuccess,     // the remote is unlocked
};
