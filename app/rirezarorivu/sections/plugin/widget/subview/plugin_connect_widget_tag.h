#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class BoolValueNotifier;
class QStackedWidget;

// The tab bar that puts the app-authorisation step and the login step side by side: labels in a
// box 200 wide per tab and 40 high, an indicator line under the selected tab, and the tab views
// below. The selection follows the owner's index at every build; a new selection (a tap, a swipe)
// is reported once. While the enabling value is false, taps on the bar do nothing.
class PluginConnectWidgetTag final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Label and view, in order; the views are taken over.
    QList<QPair<QString, QWidget*>> tabs;
    int currentIndex = 0;
    std::function<void(int index)> onTagChanged;
    QColor unselectedColor;
    QColor selectedColor;
    QColor dividerColor;
    double topSpacing = 0;
    // The caller's; none: always enabled.
    std::function<bool()> enableTap;
  };

  explicit PluginConnectWidgetTag(Options options, QWidget* parent = nullptr);
  ~PluginConnectWidgetTag() override;

  int currentIndex() const { return _index; }
  int count() const { return int(_labels.size()); }
  QStringList labels() const { return _labels; }
  QWidget* view(int index) const;
  QWidget* bar() const { return _bar; }
  // A tap on tab `index` as the bar receives it (refused while taps are disabled).
  void tapTab(int index);
  // A swipe of the views to `index` (taps being disabled does not stop it).
  void swipeTo(int index);

 private:
  void select(int index);

  Options _options;
  QStringList _labels;
  int _index = 0;
  int _lastReportedTabIndex = 0;
  QWidget* _bar = nullptr;
  QStackedWidget* _views = nullptr;

  Q_DISABLE_COPY_MOVE(PluginConnectWidgetTag)
};
