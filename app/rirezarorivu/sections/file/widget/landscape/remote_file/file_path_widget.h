#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "file_browse_types.h"
#include "path_item_model.h"
#include "system_type.h"

class QLineEdit;
class QScrollArea;
class RFileItem;

// What the path bar keeps between builds.
struct FilePathWidgetState {
  QList<PathItemModel> pathItems;
  int lastIndex = 0;
  // The bar itself switched edit mode: the owner's next configuration does not end editing.
  bool editStateChanged = false;
  // The leading "#drives" segment was taken out of the path list for editing.
  bool drivesHeadRemoved = false;
};

// The address bar above a file pane: the current folder as breadcrumbs separated by chevrons,
// collapsed behind a " ..." part when too wide, or a one-line field for typing a path. It never
// navigates: every action leaves it as a FileListHandleModel record for its owner.
class FilePathWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // A backslash on a Windows side, else "/".
    QString separator = QStringLiteral("\\");
    // The bar's own copy: it takes out and puts back a leading "#drives" segment.
    QStringList pathList;
    std::function<void(const FileListHandleModel&)> onHandle;
    bool canEdit = false;
    bool showDropdownButton = false;
    // False: never collapses; the row scrolls instead.
    bool autoEllipsis = true;
    bool isWindowsPath = false;
    SystemType systemType = SystemType::windows;
    // Names the drives root of a system that has no name for it.
    std::shared_ptr<RFileItem> currentItem;
    // Paths reported by items leave out a leading "#drives" segment.
    bool stripDrivesHead = false;
    // Told when the bar enters or leaves edit mode through its own steps.
    std::function<void(bool)> onEditStateChanged;
    // The trailing button; anything but true ends edit mode.
    std::function<bool()> onDropdownTap;
  };

  static constexpr int kHeight = 28;
  static constexpr int kRightMargin = 12;
  static constexpr int kItemExtra = 34;
  static constexpr double kMaxItemShare = 0.3;
  static constexpr int kMaxPathLength = 1024;
  static constexpr int kChevronGlyph = 0xE659;
  static constexpr int kDropdownGlyph = 0xEB7F;
  static constexpr int kButtonWidth = 28;

  explicit FilePathWidget(Options options, QWidget* parent = nullptr);
  ~FilePathWidget() override;

  const Options& options() const { return _options; }
  // The owner's new configuration: ends edit mode unless the bar itself just switched it.
  void setOptions(Options options);

  // The shared edit-mode value; the owner may switch it itself (the owner is not told).
  bool isEditing() const { return _isEditing; }
  void setEditing(bool editing);

  const FilePathWidgetState& state() const { return _state; }
  const QStringList& pathList() const { return _options.pathList; }
  // The parts shown now, in order (after collapsing), and their views.
  const QList<PathItemModel>& shownItems() const { return _shown; }
  QList<QWidget*> itemViews() const { return _itemViews; }
  QScrollArea* itemsView() const { return _scroll; }
  QLineEdit* editField() const { return _edit; }
  QWidget* dropdownButton() const { return _button; }
  // The width the row of items has.
  int rowWidth() const;
  // What an item shows ("This PC" for the drives root of a computer).
  QString displayText(const PathItemModel& item) const;

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  // Every change of the edit-mode value, whoever made it.
  void editingChanged(bool editing);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildItems();
  void layoutItems();
  void rebuild();
  void placeChildren();
  void tapItem(const PathItemModel& item);
  void startEditing();
  void switchEditMode(bool editing);
  void submit();
  void applyEditing();
  QString joinedPath(const QStringList& parts) const;
  bool namesDrivesRoot() const;
  double measure(const QString& text) const;

  Options _options;
  FilePathWidgetState _state;
  QList<PathItemModel> _shown;
  QList<QWidget*> _itemViews;
  bool _isEditing = false;
  bool _submitting = false;
  QScrollArea* _scroll = nullptr;
  QWidget* _row = nullptr;
  QLineEdit* _edit = nullptr;
  QWidget* _button = nullptr;

  Q_DISABLE_COPY_MOVE(FilePathWidget)
};
