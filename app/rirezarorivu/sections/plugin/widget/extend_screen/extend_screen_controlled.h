#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QMovie;

enum class ExtendScreenControlledType { text, richText, button };

// One element of the card of a running extended screen: its state line, the hint that opens the
// system's display settings, or the red "End" button that asks before stopping.
class ExtendScreenControlled final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    ExtendScreenControlledType type = ExtendScreenControlledType::text;
    bool isStopping = false;
    std::function<void()> onStop;
    bool isSingleDevice = false;
    bool isAppScan = false;
  };

  explicit ExtendScreenControlled(Options options, QWidget* parent = nullptr);

  const Options& options() const { return _options; }
  // The analytics page and action of the element's events.
  QString trackPage() const;
  QString trackAction() const;
  // The link of the rich text was tapped.
  void openDisplaySettings();
  // The button was tapped: nothing while stopping, else the stop confirmation.
  void tapEnd();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options _options;
  QLabel* _link = nullptr;
  QLabel* _tail = nullptr;
  QString _tailText;
};

// "Extended Display" / "End extended display?": confirming runs `onConfirm`.
class ExtendScreenStopConfirm final {
 public:
  // Shown as a dialog page on the root context; a tap outside does not close it.
  static void show(QWidget* context, std::function<void()> onConfirm);
  // The dialog's card, as the dialog page holds it; `close` pops that page.
  static QWidget* buildCard(QWidget* parent, std::function<void()> close, std::function<void()> onConfirm);
};

// Covers a host's view while its extended screen starts: absorbs every pointer event under the
// forbidden cursor and shows the loading bubble with `text`.
class ExtendScreenLoading final : public QWidget {
  Q_OBJECT

 public:
  ExtendScreenLoading(int width, int height, const QString& text, QWidget* parent = nullptr);

  QString text() const { return _text; }
  void setText(const QString& text);

 protected:
  // QWidget
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString _text;
  QLabel* _label = nullptr;
  QMovie* _movie = nullptr;
};
