#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QKeyEvent;

// What the guard turns Tab and Enter into while it is not blocking.
struct LocalTabSubmitIntent {};
struct LocalEnterSubmitIntent {};

// Wraps an input area and takes over Tab (and, when asked, Enter and keypad Enter) while the
// focus is anywhere inside it: blocking, the keys are swallowed; otherwise they run the Tab or
// Enter action. The guard itself never takes the focus, so the child's fields keep it. Keys the
// guard does not handle reach the child unchanged; auto-repeated presses count as presses.
class TabEnterBlocker final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool isBlock = false;
    bool handleEnter = false;
    std::function<void()> onTab;
    std::function<void()> onEnter;
  };

  // Takes over `child`.
  TabEnterBlocker(QWidget* child, Options options, QWidget* parent = nullptr);
  ~TabEnterBlocker() override;

  QWidget* child() const { return _child; }
  const Options& options() const { return _options; }
  void setOptions(Options options) { _options = std::move(options); }

  void invoke(const LocalTabSubmitIntent& intent);
  void invoke(const LocalEnterSubmitIntent& intent);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleKey(QKeyEvent* key);

  QWidget* _child = nullptr;
  Options _options;

  Q_DISABLE_COPY_MOVE(TabEnterBlocker)
};
