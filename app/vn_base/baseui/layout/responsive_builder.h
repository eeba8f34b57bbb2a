#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "layout/sizing_information.h"

// Lays its content out from what it is told of the window and its own room: the builder runs
// when the widget first gets a size and again whenever the sizing information changes (the
// window or the widget resized). A builder that returns the widget already shown keeps it as it
// is; another widget replaces it (the old one is deleted).
class ResponsiveBuilder final : public QWidget {
  Q_OBJECT

 public:
  using Builder = std::function<QWidget*(QWidget* context, const SizingInformation& sizing)>;

  explicit ResponsiveBuilder(Builder builder, QWidget* parent = nullptr);
  ~ResponsiveBuilder() override;

  QWidget* content() const { return _content; }
  // The information the builder last had; none before the first build.
  std::optional<SizingInformation> sizing() const { return _sizing; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();

  Builder _builder;
  QPointer<QWidget> _content;
  QPointer<QWidget> _window;
  std::optional<SizingInformation> _sizing;

  Q_DISABLE_COPY_MOVE(ResponsiveBuilder)
};
