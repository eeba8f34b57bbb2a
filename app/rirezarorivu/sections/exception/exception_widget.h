#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "shell_events.h"

// What the frames show in place of the pages while a network exception stands: the view of the
// type on the page colour, under the main window's top bar (without search box, switch and
// notification buttons). `none` shows nothing.
class ExceptionWidget final : public QWidget {
  Q_OBJECT

 public:
  // Builds that top bar; the top bar's owner installs it, and until then the page has none (its
  // drag strip still moves the window).
  using TopBarBuilder = std::function<QWidget*(QWidget* parent)>;
  static void setTopBarBuilder(TopBarBuilder builder);

  explicit ExceptionWidget(ExceptionEventType type, QWidget* parent = nullptr);

  ExceptionEventType type() const { return _type; }
  QWidget* view() const { return _view; }
  QWidget* topBar() const { return _topBar; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void repaintBackground();

  ExceptionEventType _type;
  QWidget* _view = nullptr;
  QWidget* _topBar = nullptr;

  Q_DISABLE_COPY_MOVE(ExceptionWidget)
};
