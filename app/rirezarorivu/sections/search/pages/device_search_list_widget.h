#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "hardware_keyboard.h"
#include "search_models.h"
#include "search_types.h"

class PexaInput;
class QLabel;
class SearchFieldAd;
class QVBoxLayout;
class SearchProvider;
class SearchTabWidget;

// The recent searches: one row a remembered text, the first highlighted; Up and Down move the
// highlight, Enter or a tap applies the text, the cross on the highlighted row forgets it.
class DeviceSearchHistoryWidget final : public QWidget {
  Q_OBJECT

 public:
  // No row highlighted: the pointer left the list (the history holds at most seven entries).
  static constexpr int kNoRow = 10;

  DeviceSearchHistoryWidget(SearchProvider& provider, QList<History> history,
                            std::function<void(const QString&)> apply, QWidget* parent = nullptr);
  ~DeviceSearchHistoryWidget() override;

  const QList<History>& entries() const { return _entries; }
  int highlightedIndex() const { return _index; }
  const History& chosen() const { return _chosen; }
  QWidget* row(int index) const;

  void hoverRow(int index);
  void leaveRow();
  void tapRow(int index);
  void deleteRow(int index);

 private:
  void onKey(const KeyReleaseEvent& event);
  void applyHighlight();

  SearchProvider& _provider;
  QList<History> _entries;
  std::function<void(const QString&)> _apply;
  QList<QWidget*> _rows;
  int _index = 0;
  History _chosen;
  HardwareKeyboard::Registration _keys;
};

// With an empty field and no history the desktop panel shows nothing below its field.
class DeviceNoHistoryPageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DeviceNoHistoryPageWidget(QWidget* parent = nullptr);
};

// The empty-result card: the picture and "No results found".
class DeviceSearchNoResultWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59088;
  explicit DeviceSearchNoResultWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The sign-in card of a signed-out search; a tap closes the panel and asks for the sign-in page.
class DeviceSearchToLoginWidge final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59089;
  static constexpr QRgb kBlue = 0xFF3773F5;
  DeviceSearchToLoginWidge(std::function<void()> close, QWidget* parent = nullptr);

  void tap();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _close;
};

// The host search panel the top bar lays over the main window: the search field and a body that
// follows the engine's page. The widget covers its parent, so a press outside the panel closes it.
class DeviceSearchListWidget final : public QWidget {
  Q_OBJECT

 public:
  enum class Body { none, history, noHistory, noResult, login, tabs };

  static constexpr int kMaxTextLength = 50;
  static constexpr int kTop = 10;
  static constexpr int kDrawerLeft = 180;
  static constexpr int kRailLeft = 66;
  static constexpr int kHistoryHeight = 336;
  static constexpr int kNoResultHeight = 336;
  static constexpr int kLoginHeight = 340;
  static constexpr int kSwitchGap = 8;
  static constexpr int kSwitchWidth = 56;

  DeviceSearchListWidget(bool alignTopBar, std::function<void()> close, QWidget* parent = nullptr);
  ~DeviceSearchListWidget() override;

  PexaInput* field() const { return _field; }
  // The search-bar ad at the field's right end.
  SearchFieldAd* fieldAd() const;
  QWidget* panel() const { return _panel; }
  QWidget* bodyContainer() const { return _container; }
  QWidget* bodyWidget() const { return _body; }
  // The key-hint strip under the body; none when the body has none.
  QWidget* controlTip() const { return _controlTip; }
  Body body() const { return _bodyKind; }
  int bodyHeight() const;
  bool bodyHasShadow() const;
  // The panel's place in this widget (the overlay's size).
  QRect panelRect() const;

  void applyText(const QString& text);
  void close();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<> restoreTab();
  void rebuild();
  void place();
  Body wantedBody() const;
  void refocusField();
  // Hands the field's loss of focus on to the engine once the Tab that took it has been released.
  void applyDeferredBlur();

  SearchProvider* _provider = nullptr;
  bool _alignTopBar = false;
  std::function<void()> _close;
  bool _closing = false;
  PexaInput* _field = nullptr;
  QWidget* _panel = nullptr;
  QWidget* _container = nullptr;
  QVBoxLayout* _containerLayout = nullptr;
  QWidget* _body = nullptr;
  QWidget* _hotAd = nullptr;
  // Owned by the field, as its suffix.
  QPointer<SearchFieldAd> _fieldAd;
  QWidget* _controlTip = nullptr;
  Body _bodyKind = Body::none;
  bool _tipHelpOnly = false;
  bool _tabDown = false;
  bool _blurPending = false;
  // The Tab's release has been handed round: the blur is due before any further key.
  bool _blurDue = false;
  QList<History> _shownHistory;
  HardwareKeyboard::Registration _keys;
};
