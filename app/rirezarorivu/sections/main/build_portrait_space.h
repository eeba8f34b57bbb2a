#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "index_page.h"

class PexaBottomNavigation;
class QStackedLayout;

// The narrow (portrait) layout of the main window: the page of one of four tabs with a search row
// above it and the bottom bar below. The index page builds it instead of the wide frame when the
// layout flag says portrait; the desktop start-up keeps the flag landscape, so the desktop never
// shows it.
class BuildPortraitSpace final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeaderGradientHeight = 88;
  static constexpr QRgb kHeaderTop = 0x4C3773F5;
  static constexpr QRgb kHeaderBottom = 0x003773F5;

  // What the frame shows of parts other subsystems own; empty hooks leave their place empty.
  struct Services {
    // TopSearchNavWidget, told whether tab 0 shows.
    std::function<QWidget*(bool onHome, QWidget* parent)> searchField;
    // Pushes AddDevicePage ("/addDevice") on the given tab. Default: the named route.
    std::function<void(QWidget* context, int tab)> showAdd;
  };
  static Services& services();

  BuildPortraitSpace(IndexPage& page, QWidget* parent = nullptr);
  ~BuildPortraitSpace() override;

  // Makes this the index page's narrow frame.
  static void install();

  int tabIndex() const;
  PexaBottomNavigation* bottomBar() const { return _bar; }
  QWidget* headerGradient() const { return _gradient; }
  QWidget* searchRow() const { return _searchRow; }
  QWidget* pages() const { return _pages; }
  QWidget* exceptionView() const { return _exception; }
  QWidget* addButton() const { return _addButton; }

  // The frame's own tab callback, after the bar's handling.
  void onTabTapped(int index);
  void _showAdd(int tab);
  // The start destination: the stored start page, unless the hardware page already shows.
  QCoro::Task<> initialise();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  QWidget* buildSearchRow(QWidget* parent);

  QPointer<IndexPage> _page;
  PexaBottomNavigation* _bar = nullptr;
  QWidget* _stack = nullptr;
  QWidget* _gradient = nullptr;
  QWidget* _column = nullptr;
  QWidget* _searchRow = nullptr;
  QWidget* _searchField = nullptr;
  QWidget* _addButton = nullptr;
  QWidget* _pages = nullptr;
  QWidget* _exception = nullptr;
  int _exceptionType = 0;

  Q_DISABLE_COPY_MOVE(BuildPortraitSpace)
};
