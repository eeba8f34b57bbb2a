#pragma once

// The native side of the "input_method" channel on this platform: the system has no input method
// the app could switch, so "setEnglishInputMethod" and "restoreInputMethod" and their web forms
// ("setEnglishInputMethodForWeb", "restoreInputMethodForWeb") only answer; each is told to the
// "input_method" native tap as {"method"}. Any other method is not implemented.
namespace vn::plugins::input_method {

inline constexpr char16_t kInputMethodChannel[] = u"input_method";

// Sets the handler on the calling thread.
void install();
void uninstall();

}  // namespace vn::plugins::input_method
