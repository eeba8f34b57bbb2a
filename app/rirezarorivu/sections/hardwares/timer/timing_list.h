#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "timing_model.h"

class PexaSecondTapMenus;
class PexaSwitch;
class QMouseEvent;
class QVBoxLayout;
namespace vn::kit {
class KitText;
}

// What one timer card shows: the time, the repeat days with the action and, where timers can be
// switched, the on/off switch; in the wide layout a delete link while the pointer is over it.
class TimingItemContent final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    TimingModel timing;
    bool showToggle = false;
    std::function<void(bool)> onEnabledChange;
    bool isPortrait = false;
    std::function<void()> onDelete;
  };

  explicit TimingItemContent(Options options, QWidget* parent = nullptr);

  PexaSwitch* toggle() const { return _toggle; }
  QWidget* deleteLink() const { return _deleteLink; }
  vn::kit::KitText* timeText() const { return _time; }
  vn::kit::KitText* repeatText() const { return _repeat; }
  bool hovered() const { return _hover; }
  // Puts the switch where the timer is (after a refused change).
  void setShownEnabled(bool enabled);

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setHover(bool hover);

  Options _options;
  bool _hover = false;
  vn::kit::KitText* _time = nullptr;
  vn::kit::KitText* _repeat = nullptr;
  PexaSwitch* _toggle = nullptr;
  QWidget* _deleteLink = nullptr;
  QWidget* _divider = nullptr;

  Q_DISABLE_COPY_MOVE(TimingItemContent)
};

// A card of the wide layout: a tap edits, a secondary press asks for the context menu.
class TimingItem final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    TimingModel timing;
    bool showToggle = false;
    std::function<void(bool)> onEnabledChange;
    std::function<void()> onDelete;
    std::function<void()> onTap;
    // The press in global coordinates.
    std::function<void(QPoint globalPosition)> onSecondaryTapDown;
    bool isPortrait = false;
  };

  explicit TimingItem(Options options, QWidget* parent = nullptr);

  TimingItemContent* content() const { return _content; }

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Options _options;
  TimingItemContent* _content = nullptr;
  bool _pressed = false;

  Q_DISABLE_COPY_MOVE(TimingItem)
};

// A card of the narrow layout: swiped towards the start edge it uncovers one delete action taking
// 30 % of its width at its end; a tap edits (or closes an open row).
class TimingSlideItem final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    TimingModel timing;
    bool showToggle = false;
    std::function<void(bool)> onEnabledChange;
    std::function<void()> onDelete;
    std::function<void()> onTap;
  };

  explicit TimingSlideItem(Options options, QWidget* parent = nullptr);

  TimingItemContent* content() const { return _content; }
  QWidget* deleteAction() const { return _action; }
  // 0 closed .. 1 fully open.
  double openness() const { return _open; }
  void setOpenness(double value);
  size_t identityKey() const { return _options.timing.hash(); }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  int actionWidth() const { return int(width() * 0.3); }

  Options _options;
  TimingItemContent* _content = nullptr;
  QWidget* _action = nullptr;
  double _open = 0;
  std::optional<QPoint> _pressAt;
  double _pressOpen = 0;
  bool _dragging = false;

  Q_DISABLE_COPY_MOVE(TimingSlideItem)
};

// The cards of one outlet's timers, or the empty view.
class TimingList final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QList<TimingModel> timings;
    bool isPortrait = false;
    // With it an add button stands above the cards.
    std::function<void()> onAddTap;
    bool showToggle = false;
    std::function<void(const TimingModel&, bool)> onEnabledChange;
    std::function<void(const TimingModel&)> onDelete;
    std::function<void(const TimingModel&)> onEdit;
  };

  explicit TimingList(Options options, QWidget* parent = nullptr);
  ~TimingList() override;

  void setTimings(QList<TimingModel> timings);
  QWidget* addButton() const { return _addButton; }
  QWidget* emptyView() const { return _empty; }
  QList<TimingItemContent*> contents() const;
  QList<QWidget*> cards() const { return _cards; }
  PexaSecondTapMenus* menus() const { return _menus.get(); }

 private:
  void rebuild();
  QWidget* buildAddButton();
  QWidget* buildEmpty();

  Options _options;
  std::unique_ptr<PexaSecondTapMenus> _menus;
  QVBoxLayout* _column = nullptr;
  QWidget* _addButton = nullptr;
  QWidget* _empty = nullptr;
  QList<QWidget*> _cards;

  Q_DISABLE_COPY_MOVE(TimingList)
};
