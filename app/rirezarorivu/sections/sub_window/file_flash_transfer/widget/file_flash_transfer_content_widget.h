#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include "file_flash_transfer_enums.h"
#include "system_type.h"

class FileFlashTransferNotifier;
class QLabel;
class QVBoxLayout;

// The middle of the flash-transfer window's drop area: where dropped files go (the host's picture,
// moving while a file is sent, its name and online tag) and one status line for the flash host's
// state, with the links that lead on from it.
class FileFlashTransferContentWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void()> onViewDetails;
    std::function<void()> onRetransfer;
    std::function<void()> onOpenDeviceList;
  };

  static constexpr int kPictureSize = 74;
  static constexpr int kEmptyGlyph = 58991;
  static constexpr int kOnlineGlyph = 58989;
  static constexpr int kOfflineGlyph = 58988;
  static constexpr QRgb kBrandBlue = 0xFF3773F5;
  static constexpr QRgb kLinkHoverBlue = 0xFF5991F7;
  static constexpr QRgb kOnlineGreen = 0xFF00B42A;
  static constexpr QRgb kOfflineGrey = 0xFFA8A9AD;

  FileFlashTransferContentWidget(Callbacks callbacks, QWidget* parent = nullptr);

  // Follows the notifier from now on; the view is rebuilt only when what it shows changes.
  void followNotifier(FileFlashTransferNotifier* notifier);

  // The badge glyph of a host's system.
  static int systemGlyph(SystemType system);

  // What is shown, as built last.
  FileFlashTransferDetectorType shownType() const { return _shown.type; }
  QString titleText() const { return _shown.title; }
  QString statusText() const { return _shown.status; }
  bool hasOnlineTag() const { return _shown.tag; }
  bool hasSystemBadge() const { return _shown.badge; }
  // The picture's glyph; 0 while the moving picture is shown.
  int pictureGlyph() const { return _shown.animated ? 0 : _shown.glyph; }
  bool isAnimated() const { return _shown.animated; }
  int badgeGlyph() const { return _shown.systemGlyph; }
  // The picture and the info block, as laid out.
  QWidget* picture() const { return _picture; }
  QWidget* info() const { return _info; }

 private:
  struct Shown {
    FileFlashTransferDetectorType type = FileFlashTransferDetectorType::noHost;
    QString title;
    QString status;
    bool tag = false;
    bool online = false;
    bool badge = false;
    bool animated = false;
    int glyph = 0;
    int systemGlyph = 0;
    bool operator==(const Shown& other) const = default;
  };

  Shown read() const;
  void refresh();
  void rebuild();
  QWidget* buildPicture(QWidget* parent);
  QWidget* buildInfo(QWidget* parent);
  QWidget* buildStatus(QWidget* parent);
  QWidget* systemBadge(QWidget* parent) const;

  Callbacks _callbacks;
  FileFlashTransferNotifier* _notifier = nullptr;
  Shown _shown;
  bool _built = false;
  QVBoxLayout* _column = nullptr;
  QWidget* _picture = nullptr;
  QWidget* _info = nullptr;
};
