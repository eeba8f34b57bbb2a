#pragma once

#include <QtCore/QSizeF>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>

class FileIconCache;
class RFileItem;

// The icon in front of an entry's name: the picture the core delivered with the entry, looked up
// in the session's icon cache, else the entry's stock icon; 8 px of space on its right.
class FileIconWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Selects the local or the remote half of the icon cache.
    bool isLocal = false;
    // The cache's drop scope instead of its list scope.
    bool useDropScope = false;
    std::shared_ptr<RFileItem> fileItem;
    // The session's; none shows the stock icon.
    FileIconCache* iconCache = nullptr;
    // The icon drawn at this share of its width and height, centred in its natural box.
    QSizeF scale{1, 1};
  };

  static constexpr int kTrailingSpace = 8;
  // The largest a delivered picture is shown; smaller ones keep their own size.
  static constexpr int kMaxPictureSize = 24;
  // The stock icon's box: the glyph's natural size.
  static constexpr int kNaturalIconSize = 24;

  explicit FileIconWidget(Options options, QWidget* parent = nullptr);
  ~FileIconWidget() override;

  const Options& options() const { return _options; }
  // Shows another entry's icon in the same view (a list row reused as the list scrolls).
  void setOptions(Options options);
  // The core's picture is shown (it decoded); false for the stock icon or no entry.
  bool showsDeliveredIcon() const { return !_picture.isNull(); }
  const QPixmap& picture() const { return _picture; }
  // The stock icon when shown, else none.
  QWidget* defaultIcon() const { return _default; }
  QSize iconSize() const;

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _buildImageWidget();
  void _buildDefaultIconWidget();
  QRect drawnRect() const;

  Options _options;
  QPixmap _picture;
  QWidget* _default = nullptr;

  Q_DISABLE_COPY_MOVE(FileIconWidget)
};
