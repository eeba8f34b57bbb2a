#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

class PexaCell;

namespace vn::kit {
class OverlayEntry;
}

// The about page's host-log cell: a tap drops a one-item menu under the cell's right edge whose
// item shows the app's log folder in the file browser.
class LogsMenuWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMenuWidth = 100;
  static constexpr int kMenuGap = 5;

  explicit LogsMenuWidget(QWidget* parent = nullptr);
  ~LogsMenuWidget() override;

  // Where the menu goes for a cell at `cell` (window coordinates) in a window `windowWidth` wide:
  // under its right edge, never past either side of the window. The height is the menu's own.
  static QRect menuRect(const QRect& cell, int windowWidth, int menuHeight);
  // Whether `path` names an existing local folder the file browser may be shown (absolute, no scheme).
  static bool isOpenableLogFolder(const QString& path);

  bool isOpen() const { return _open; }
  PexaCell* cell() const { return _cell; }
  // The menu's card and its item while open; none while closed.
  QWidget* menu() const;
  QWidget* menuItem() const;

  void toggleOverlay();
  void removeOverlay();
  void handleOpenLogsDir();

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshCell();

  PexaCell* _cell = nullptr;
  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  QWidget* _menu = nullptr;
  QWidget* _item = nullptr;
  bool _open = false;

  Q_DISABLE_COPY_MOVE(LogsMenuWidget)
};
