#pragma once

#include <QtCore/QStringList>

// The native side of the "input_method" channel on this platform: the system has no input method
// the app could switch, so "setEnglishInputMethod" and "restoreInputMethod" only answer and are
// recorded, in calls() and as one JSON line {"pid", "method"} in "input-method-calls.jsonl" in the
// runtime folder. Any other method is not implemented.
namespace vn::plugins::input_method {

inline constexpr char16_t kInputMethodChannel[] = u"input_method";

// Sets the handler on the calling thread and opens the call log.
void install();
void uninstall();

// The methods received, oldest first.
QStringList calls();

}  // namespace vn::plugins::input_method
