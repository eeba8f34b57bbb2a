#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

// The microphone as the core and the desktop know it.
class SysPermission final {
 public:
  SysPermission() = delete;

  // The core's microphone attribute; -1 when the core gives none.
  static qint64 haveMicrophone();
  // Asks the core to open the microphone (its answer is not used).
  static void openMicrophone();
  // Opens the desktop's sound settings, without waiting for them; whether they could be opened.
  static bool openMicrophoneDlg();

  // Tests answer the core's attributes; an empty reader puts the core back.
  using AttributeReader = std::function<std::optional<qint64>(quint32 index)>;
  static void setAttributeReaderForTest(AttributeReader reader);
};
