#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "sub_master_os_type.h"
#include "ubw_group_item_models.h"

class GlyphIcon;

// The header's options by ordinal; 2 is neither shown nor handled.
enum class UbwConnectGroupHeaderOption { fold = 0, requestRemotePeer = 1, voice = 3, chat = 4, close = 5 };

// Asks the mouse helper whether a tap came from the local user: a failing helper counts as
// local, an answer of none drops the tap.
void ubwConnectGroupIfLocalMouse(QObject* guard, std::function<void()> action);

// The folded window: the product logo (tap: unfold) and, while a voice call runs, the voice icon
// with its green dot (tap: end the voice call). A press and move anywhere starts a window drag.
class UbwConnectGroupFoldWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool hasVoicing = false;
    std::function<void()> onExpand;
    std::function<void()> onHangUpVoice;
    std::function<void()> onDragStart;
  };

  explicit UbwConnectGroupFoldWidget(Options options, QWidget* parent = nullptr);

  void setHasVoicing(bool hasVoicing);
  bool voiceShown() const { return !_voice->isHidden(); }
  QRect logoRect() const { return {8, 8, 24, 24}; }
  QRect voiceRect() const { return {44, 12, 16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Options _options;
  QWidget* _voice = nullptr;
  std::optional<QPoint> _pressAt;
  bool _dragging = false;
};

// One line of text of the given size and colour (none: the theme's secondary text colour).
class UbwTextBadgeWidget final : public QLabel {
  Q_OBJECT

 public:
  UbwTextBadgeWidget(const QString& text, double fontSize, std::optional<QColor> color, int minHeight,
                     QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyColor();
  std::optional<QColor> _color;
};

// A row's header: fold arrow, platform icon and title at the left (tap: open or close the
// details), and while hovered or open the hand-over, voice, chat and close buttons at the right.
class UbwConnectGroupBadgeGroupHeaderWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    SubMasterOsType masterOsType = SubMasterOsType::windows;
    QString plugin;
    QString title;
    bool isExpanded = false;
    bool isVoicing = false;
    bool showChangeControl = false;
    std::function<void(UbwConnectGroupHeaderOption)> onOption;
  };

  explicit UbwConnectGroupBadgeGroupHeaderWidget(Options options, QWidget* parent = nullptr);

  // A new state of the same row; the hover state stays.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  bool isDesktopPlatform() const;
  bool hasFoldArrow() const;
  bool _showHeaderActions() const { return _isHovered || _options.isExpanded; }
  bool isHovered() const { return _isHovered; }
  QWidget* button(UbwConnectGroupHeaderOption option) const;
  QLabel* titleLabel() const { return _title; }
  bool voiceDotShown() const;
  GlyphIcon* platformIcon() const { return _platform; }

  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void apply();
  void layoutParts();
  void tapLeft();

  Options _options;
  bool _isHovered = false;
  GlyphIcon* _arrow = nullptr;
  GlyphIcon* _platform = nullptr;
  QLabel* _title = nullptr;
  QWidget* _handOver = nullptr;
  QWidget* _voice = nullptr;
  QWidget* _chat = nullptr;
  QWidget* _close = nullptr;
};

// The file transfer in progress: "Receiving"/"Sending" and the file's name with the percentage,
// then the whole path. A tap anywhere calls `onTap`.
class UbwConnectGroupFileTransferringWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwConnectGroupFileTransferringWidget(const UbwGroupItemTransFileModel& fileModel, std::function<void()> onTap,
                                        QWidget* parent = nullptr);

  // done × 100 / total rounded half away from zero, "0%" for a total below 1.
  static QString percentText(const UbwGroupItemTransFileModel& file);
  // "Receiving"/"Sending" followed directly by the base name.
  static QString firstLineText(const UbwGroupItemTransFileModel& file);
  QString firstLine() const;
  QString percent() const;
  QString pathLine() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  UbwGroupItemTransFileModel _file;
  std::function<void()> _onTap;
  QLabel* _name = nullptr;
  QLabel* _percent = nullptr;
  QLabel* _path = nullptr;
};

// One finished file operation. It reacts to the pointer only once its path is known to exist on
// disk (checked off the UI thread); until then, and for a path that is gone, it is inert.
class UbwConnectGroupRecordLine final : public QLabel {
  Q_OBJECT

 public:
  UbwConnectGroupRecordLine(std::shared_ptr<UbwGroupItemTransModel> record, std::function<void()> onTap,
                            QWidget* parent = nullptr);

  // Whether the path was found; none while the check runs.
  std::optional<bool> pathExists() const { return _exists; }
  const std::shared_ptr<UbwGroupItemTransModel>& record() const { return _record; }

 Q_SIGNALS:
  void pathChecked(bool exists);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyColor();
  std::shared_ptr<UbwGroupItemTransModel> _record;
  std::function<void()> _onTap;
  std::optional<bool> _exists;
};
