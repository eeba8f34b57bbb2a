#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kit/kit_animation_controller.h"
#include "stack_page/pexa_multi_stack_page.h"

class WakeupDeviceItem;

// The non-generic half of DetailStackPageMixin: the controller, the slide runs, the multi-stack
// page it drives and the entry-loading flag.
class DetailStackPageCore {
 public:
  static constexpr qint64 kStackPageMs = 300;

  DetailStackPageCore() = default;
  virtual ~DetailStackPageCore();

  // The page state itself owns the controller; called once the page widget exists.
  void initStackPageController(QWidget* page);
  // Clears the shown page and drops the controller: a hide still running calls nothing.
  void disposeStackPageController();
  vn::kit::KitAnimationController* stackPageController() const { return _controller; }

  bool entryLoading() const { return _entryLoading; }
  // Loading only while nothing is known of the device's online state and its record is enabled.
  void initEntryLoading(const std::shared_ptr<const WakeupDeviceItem>& device);
  void setEntryLoading(bool value) { _entryLoading = value; }
  // Builds the shown sub-page afresh where it stands (no slide): another device handed to the page
  // keeps the sub-page the user has open, but shows it for that device.
  void rebuildShownStackPage();

 protected:
  // The index of the shown page among the builders, -1 for none (or no builder for it).
  virtual int shownIndex() const = 0;
  virtual void clearShown() = 0;
  virtual std::vector<std::function<QWidget*()>> builderList() const = 0;

  // Applies the shown page (the "state update"), then slides as asked.
  void applyShown(bool wasShowing, bool animateWhenExpanded);
  void runHide(std::function<void()> onHidden);
  // The main content with the stacked sub-pages over it, built when shown.
  PexaMultiStackPage* buildMultiStackPage(QWidget* mainContent, QWidget* parent);
  PexaMultiStackPage* multiStackPage() const { return _stack; }
  bool mounted() const { return !_page.isNull(); }

 private:
  QPointer<QWidget> _page;
  QPointer<vn::kit::KitAnimationController> _controller;
  QPointer<PexaMultiStackPage> _stack;
  QMetaObject::Connection _hideWatch;
  bool _entryLoading = false;
};

// Mixed into a detail page that slides its sub-pages in over itself (landscape layout). PageType
// is the page's own enumeration of stacked sub-pages; stackPageBuilders() gives them in order, and
// that order is each page's index.
template <typename PageType>
class DetailStackPageMixin : public DetailStackPageCore {
 public:
  using Builders = std::vector<std::pair<PageType, std::function<QWidget*()>>>;

  std::optional<PageType> shownStackPage() const { return _shown; }

  void showStackPage(PageType page, bool animateWhenExpanded = false) {
    const bool wasShowing = _shown.has_value();
    _shown = page;
    applyShown(wasShowing, animateWhenExpanded);
  }

  // Pages hand this to each stacked sub-page as its back action.
  void hideStackPage(std::function<void()> onHidden = {}) { runHide(std::move(onHidden)); }

  int currentPageIndex() const { return shownIndex(); }

  // Every sub-page built at once, in builder order: what a page pays when it builds them all on
  // every build (kept for comparison; the page itself builds the shown one only).
  std::vector<QWidget*> stackWidgets() const {
    std::vector<QWidget*> widgets;
    for (const auto& [type, build] : stackPageBuilders()) {
      Q_UNUSED(type);
      widgets.push_back(build ? build() : nullptr);
    }
    return widgets;
  }

 protected:
  virtual Builders stackPageBuilders() const = 0;

  int shownIndex() const override {
    if (!_shown) return -1;
    const Builders builders = stackPageBuilders();
    for (std::size_t i = 0; i < builders.size(); ++i) {
      if (builders[i].first == *_shown) return builders[i].second ? int(i) : -1;
    }
    return -1;
  }
  void clearShown() override { _shown.reset(); }
  std::vector<std::function<QWidget*()>> builderList() const override {
    std::vector<std::function<QWidget*()>> list;
    for (const auto& entry : stackPageBuilders()) list.push_back(entry.second);
    return list;
  }

 private:
  std::optional<PageType> _shown;
};

// Opens a sub-page as a route in the portrait layout, else runs the landscape action (which shows
// the matching stacked page).
class DetailSubPageOpenMixin {
 public:
  virtual ~DetailSubPageOpenMixin() = default;

  // Portrait: completes with what the sub-page pops with. Landscape: already complete, no value.
  // `subPage` is taken over (deleted unused in the landscape layout).
  static QCoro::Task<QVariant> openDetailSubPage(const QWidget* context, QWidget* subPage, bool isPortrait,
                                                 const QString& routeName, const std::function<void()>& landscapeAction);
};

class PortraitRoutePopMixin {
 public:
  virtual ~PortraitRoutePopMixin() = default;

  // Pops the top route of `context` while it is still alive; sub-page routes get this bound as
  // their back action.
  static void popPortraitSubRoute(const QPointer<QWidget>& context);
  static std::function<void()> portraitBackAction(QWidget* context);
};
