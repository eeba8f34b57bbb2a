#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class BrowseController;
class FileHostContext;
class FileIconCache;
class FileWorkspace;
class RFileItem;

// What follows the pointer while entries are dragged out of a file pane: a stack of at most three
// cards (the first dragged entry in front) and, for two or more entries, a red badge with their
// number. Drawn in the window's overlay, so it gets the session's parts handed in.
class DragFileFeedbackWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The session's parts; without a controller nothing is drawn.
    const BrowseController* controller = nullptr;
    const FileHostContext* hostContext = nullptr;
    FileIconCache* iconCache = nullptr;
    // Screen position of the pane's top-left corner, measured at the first drag update.
    std::optional<QPointF> listOrigin;
    std::shared_ptr<RFileItem> fileItem;
    // Screen position of the pointer at the first drag update; (0, 0) before it.
    QPointF pointerPosition;
    bool isLocal = true;
    double nameColumnWidth = 0;
    // The window's width, which the view takes; none (0): that of the parent's window.
    int windowWidth = 0;
  };

  static constexpr int kMaxCards = 3;
  static constexpr int kFrontCardWidth = 216;
  static constexpr int kCardHeight = 36;
  static constexpr QRgb kBorderColor = 0xFF5991F7;
  static constexpr QRgb kBadgeColor = 0xFFDD3A5F;

  explicit DragFileFeedbackWidget(Options options, QWidget* parent = nullptr);
  ~DragFileFeedbackWidget() override;

  const Options& options() const { return _options; }
  // The dragged entries: the selection in selection order when the row's entry is selected, else
  // that entry alone (none without an entry).
  QList<std::shared_ptr<RFileItem>> _selectedList(const FileWorkspace& workspace) const;
  double _feedbackOffsetLeft() const;
  // The cards from front (0) to back, and the badge (none below two entries).
  QList<QWidget*> cards() const { return _cards; }
  QWidget* badge() const { return _badge; }
  QString badgeText() const;
  QString cardName(int position) const;

  // QWidget
  QSize sizeHint() const override;

 private:
  void build();
  QWidget* _buildFeedbackItem(const std::shared_ptr<RFileItem>& entry, bool isFront, int width,
                              const FileWorkspace& workspace);
  QWidget* _buildSelectedFileCount(int count);

  Options _options;
  QList<QWidget*> _cards;
  QWidget* _badge = nullptr;
  QSize _size{0, 0};

  Q_DISABLE_COPY_MOVE(DragFileFeedbackWidget)
};
