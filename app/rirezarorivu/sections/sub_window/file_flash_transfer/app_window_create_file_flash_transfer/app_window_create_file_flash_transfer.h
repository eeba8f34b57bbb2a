#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "file_flash_transfer_enums.h"
#include "file_flash_transfer_services.h"

class VNHost;

// The main window's hold on the flash-transfer window: its id and the style last applied, the
// start data, creating or showing it, its geometry per style at the bottom-right corner, hiding
// and closing it. One per main engine.
class AppWindowCreateFileFlashTransfer final {
 public:
  static AppWindowCreateFileFlashTransfer& instance();

  static inline const QString kKeyCode = QStringLiteral("fileFlashTransfer");
  static inline const QString kRootType = QStringLiteral("fileFlashTransfer");

  // `created` runs once a new window has reported its id.
  QCoro::Task<> createFileFlashTransferWindowIfNeed(std::function<void()> created = {});
  QCoro::Task<> changeFileFlashTransferWindowType(FileFlashTransferWindowStyle style, double dpi = 1.0,
                                                  bool needUpdatePosition = false);
  void hideWindow();
  QCoro::Task<> hideWindowAsync();
  QCoro::Task<> closeWindow(FileFlashCloseWindowType type = FileFlashCloseWindowType::closeCurrent);
  static FlashWindowAlignment getMultiWindowAlignment(FlashWindowAlignment alignment);

  // The engine's start data: the registry entry's five keys, the locale, the flash host, on top.
  static QCborMap startData(const QString& locale, const std::shared_ptr<VNHost>& host);

  bool _isFileFlashSubWindowOpen() const { return _windowId != -1; }
  qint64 windowId() const { return _windowId; }
  // -1 for a text that is not a window number.
  void setWindowId(const QString& windowId);
  std::optional<FileFlashTransferWindowStyle> windowStyle() const { return _windowStyle; }
  void resetForTest();

 private:
  AppWindowCreateFileFlashTransfer() = default;

  qint64 _windowId = -1;
  std::optional<FileFlashTransferWindowStyle> _windowStyle;
};
