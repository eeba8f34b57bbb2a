#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "hardware_keyboard.h"

class QHBoxLayout;
class QVBoxLayout;
class SearchProvider;
class VNEventSubscription;

// The engine's one jump slot, kept current: each owner registers its jump and drops it when it
// goes, and the slot then falls back to the owner registered before it that is still alive. So an
// exact device ID always reaches a live tab component or ID panel.
class SearchJumpSlot final {
 public:
  SearchJumpSlot() = delete;
  static void registerOwner(SearchProvider& provider, QObject* owner, std::function<void()> jump);
  static void removeOwner(SearchProvider& provider, QObject* owner);
  static int ownerCount();
};

// One page of the tab view: the current tab's all-results page, the ID panel for an exact ID on
// the partner-ID tab, or the no-result card.
class SearchRestltListWidget final : public QWidget {
  Q_OBJECT

 public:
  enum class Content { none, noResult, allResults, connect };

  SearchRestltListWidget(SearchProvider& provider, std::function<void()> close, QWidget* parent = nullptr);

  Content content() const { return _content; }
  QWidget* contentWidget() const { return _widget; }
  void rebuild();

 private:
  SearchProvider& _provider;
  std::function<void()> _close;
  QVBoxLayout* _layout = nullptr;
  QWidget* _widget = nullptr;
  Content _content = Content::none;
  int _tabIndex = -1;
  const void* _page = nullptr;
};

// The result tabs: the bar of the seven tabs (36 high, the selected one framed) and the page of
// the engine's current tab below it.
class SearchTabWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBarHeight = 36;
  static constexpr QRgb kSelectedBorder = 0xFFE5E6EB;
  static inline const QString kJumpNextKey = QStringLiteral("jump_next_tab");

  SearchTabWidget(SearchProvider& provider, std::function<void()> close, QWidget* parent = nullptr);
  ~SearchTabWidget() override;

  const QStringList& tabs() const { return _tabs; }
  int selectedIndex() const { return _selected; }
  QWidget* tabButton(int index) const;
  QWidget* tabBar() const { return _bar; }
  SearchRestltListWidget* page() const { return _page; }

  void tapTab(int index);
  void jumpToFsTab();
  void jumpToNextTab();

 private:
  void select(int index);
  void setFastcodeTabFocus();

  SearchProvider& _provider;
  QStringList _tabs;
  int _selected = 0;
  QWidget* _bar = nullptr;
  QList<QWidget*> _buttons;
  SearchRestltListWidget* _page = nullptr;
  HardwareKeyboard::Registration _keys;
  std::shared_ptr<VNEventSubscription> _subscription;
};
