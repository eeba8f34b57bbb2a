#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "hardware_keyboard.h"
#include "hover_location_model.h"
#include "search_models.h"

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;
class SearchProvider;

// How a hit is opened: its remote-desktop button, or a click on the row (or Enter).
enum class ClickType { toConnect, toDetail };

// A result tab's sections one under the other, with their rows and "View All Devices"; the mouse
// and the arrow keys move the highlight, a click or Enter opens the highlighted hit.
class ResultAllPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kScrollStep = 40;
  static constexpr int kRowsPerScreenUnit = 60;
  static constexpr int kButtonTextWidth = 398;
  static constexpr int kTextWidth = 468;

  ResultAllPage(SearchProvider& provider, const TabModel& tab, SearchHostModelPtr first, std::function<void()> close,
                QWidget* parent = nullptr);
  ~ResultAllPage() override;

  const HoverLocationModel& location() const { return _location; }
  const SearchHostModelPtr& honverModel() const { return _honverModel; }
  QScrollArea* scrollArea() const { return _scroll; }
  // The row widget of (section, row); none when it is not built.
  QWidget* rowWidget(int section, int row) const;
  QWidget* viewAllButton(int section) const;
  int visibleCount() const { return _visibleCount; }
  int allHostCount() const { return _allHostCount; }
  // The scroll position the running animation ends at.
  int scrollTarget() const { return _scrollTarget; }

  void rebuild();
  // The tab of a new search, shown as a page made for it would show it (first hit highlighted, at
  // the top, no key history); rows that keep their place are refilled instead of made again.
  void showTab(const TabModel& tab, SearchHostModelPtr first);
  void hoverRow(int section, int row);
  void clickViewAll(int section);
  void _dealHover(const KeyReleaseEvent& event);
  QCoro::Task<> _clickRowEvent(SearchHostModelPtr hit, ClickType type);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildRows();
  void applyRows();
  void scrollTo(int value);
  void _close();
  void listenToKeys();
  bool rowsFit() const;
  QList<SectionModelPtr> sections() const;

  SearchProvider& _provider;
  TabModel _tab;
  std::function<void()> _closeCallback;
  HoverLocationModel _location;
  SearchHostModelPtr _honverModel;
  int _visibleCount = 0;
  int _firstVisibleIndex = 0;
  int _scrollerIndex = 0;
  int _allHostCount = 0;
  int _scrollTarget = 0;
  QScrollArea* _scroll = nullptr;
  QWidget* _content = nullptr;
  QList<QList<QWidget*>> _rows;
  QList<QLabel*> _titles;
  QList<QWidget*> _viewAll;
  QPropertyAnimation* _animation = nullptr;
  HardwareKeyboard::Registration _keys;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
