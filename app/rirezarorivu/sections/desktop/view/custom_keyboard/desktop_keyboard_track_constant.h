#pragma once

#include <QtCore/QString>

// Usage events of the on-screen keyboard, all on the page "远程电脑桌面_键盘".
inline constexpr char16_t kCustomKeyboardTrackPage[] = u"远程电脑桌面_键盘";

// Reports `action` with `value`; a failure is logged and never reaches the caller.
void sendCustomKeyboardTrackEvent(const QString& action, const QString& value);
