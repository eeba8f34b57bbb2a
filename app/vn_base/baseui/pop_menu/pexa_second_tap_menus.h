#pragma once

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vn::kit {
class OverlayEntry;
}

// One row of a second-tap menu.
struct PexaSecTapMenuItemModel {
  QString title;
  // Run when the row is pressed, after the menu has closed.
  std::function<void(int index, const PexaSecTapMenuItemModel& item)> callback;
};

// What a second-tap menu shows and where.
struct SecTapMenuOptions {
  // The pressed component (the menu goes into its window's root overlay).
  QWidget* context = nullptr;
  QList<PexaSecTapMenuItemModel> items;
  // The press, in window coordinates.
  QPoint position;
  double width = 140;
  // Below this much room under the press the menu opens upwards; the list's own height does not count.
  double height = 150;
};

// The context menu that opens where the secondary button was pressed, above every page of the
// window: below and right of the press, upwards when the press is near the bottom, to the left
// when near the right edge. One object shows one menu at a time; it closes on a row press (before
// the row's callback), a press outside it, the next show and dismiss().
class PexaSecondTapMenus final {
 public:
  PexaSecondTapMenus();
  ~PexaSecondTapMenus();

  void showMenus(SecTapMenuOptions options);
  void dismiss();
  bool isShowing() const;
  // The entry's widget while shown.
  QWidget* menuWidget() const;
  const std::optional<SecTapMenuOptions>& lastOptions() const { return _options; }

 private:
  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  std::optional<SecTapMenuOptions> _options;

  Q_DISABLE_COPY_MOVE(PexaSecondTapMenus)
};

// The app-wide second-tap menu that callers without one of their own share.
class AppSecondTapMenusMgr final {
 public:
  static AppSecondTapMenusMgr& share();
  PexaSecondTapMenus menus;

 private:
  AppSecondTapMenusMgr() = default;
};
