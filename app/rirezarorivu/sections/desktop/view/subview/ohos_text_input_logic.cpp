#include "ohos_text_input_logic.h"

bool OhosTextInputLogic::shouldSendText(const QString& text, int composingStart, int composingEnd) {
  const bool composing = composingStart >= 0 && composingEnd >= 0;
  return !text.isEmpty() && !composing;
}

bool OhosTextInputLogic::isHookModifierPressed(const QList<LogicalKeyId>& keys) {
  using namespace logical_key;
  for (const LogicalKeyId key : keys) {
    switch (key) {
      case kControlLeft:
      case kControlRight:
      case kAltLeft:
      case kAltRight:
      case kMetaLeft:
      case kMetaRight:
      // The window system names no side when it gives no key symbol; the key is still held.
      case kControl:
      case kAlt:
      case kMeta:
        return true;
      default:
        break;
    }
  }
  return false;
}
