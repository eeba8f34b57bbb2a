#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class PexaTheme;
class QStackedLayout;
class ThemeModeNotifier;

namespace vn::app {

// The main window's frame. Until the stored theme mode is known it shows only a centred progress
// indicator; then it takes its theme holder (the main-window looks, in that mode) and shows its
// content in the look in effect. The system's locale changes reach the language setting here.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  static constexpr int kDefaultWidth = 1000;
  static constexpr int kDefaultHeight = 640;

  // Starts reading the stored theme mode (not awaited); start-up calls it once the stores are open.
  // With the engine's provider scope in place the window follows the scope's notifier instead,
  // which started loading when the scope was built.
  void loadThemeMode();
  // What the window shows once the mode is known; a placeholder without one.
  void setContentBuilder(std::function<QWidget*(QWidget* parent)> builder);
  ThemeModeNotifier& themeModeNotifier() const { return *_themeModeNotifier; }
  // None until the mode is known.
  PexaTheme* theme() const { return _theme; }
  QWidget* content() const { return _content; }

 Q_SIGNALS:
  // Once, at the window's first paint.
  void firstFramePainted();

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void showThemedContent();

  QStackedLayout* _stack = nullptr;
  ThemeModeNotifier* _themeModeNotifier = nullptr;
  PexaTheme* _theme = nullptr;
  QWidget* _content = nullptr;
  bool _ownNotifier = true;
  bool _painted = false;
  std::function<QWidget*(QWidget* parent)> _contentBuilder;

  Q_DISABLE_COPY_MOVE(MainWindow)
};

}  // namespace vn::app
