#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "web/rire_ded_odir_option.h"

class QStackedLayout;

// What every page that shows web content puts in place of its web view: it first has the engine's
// web-view check run (WebViewInitializer), then waits for the page's options, and only then builds
// the view through the page's builder. Until both are done it shows a plain fill; a failure shows
// "Error: " and the failure's text, options that come as none "No data available", both centred.
//
// The check and the options are waited for once per options future: passing the same future again
// keeps the view; another future starts over (the check ends at once after a success). A failure
// stays until then: the container never retries by itself.
class RireDedOdirFutureBuilder final : public QWidget {
  Q_OBJECT

 public:
  // Builds the web view from its options, as a child of `parent`.
  using Builder = std::function<QWidget*(QWidget* parent, const RireDedodirOption& option)>;

  struct Options {
    Builder builder;
    RireDedodirOptionFuture optionFuture;
    // The fill while waiting; none is `bg2`.
    std::optional<QColor> backgroundColor;
  };

  enum class Phase { waiting, failed, empty, built };

  explicit RireDedOdirFutureBuilder(Options options, QWidget* parent = nullptr);
  ~RireDedOdirFutureBuilder() override;

  // The owner rebuilding the container.
  void setOptions(Options options);

  Phase phase() const { return _phase; }
  // The text shown when failed or empty.
  QString message() const;
  // The view the builder made, once built.
  QWidget* view() const { return _view; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void start();
  QCoro::Task<> run(quint64 generation, RireDedodirOptionFuture future);
  void present(Phase phase, QWidget* content);

  Options _options;
  Phase _phase = Phase::waiting;
  // Outcomes of an earlier future that arrive late are dropped.
  quint64 _generation = 0;
  QWidget* _content = nullptr;
  QWidget* _view = nullptr;
  QStackedLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(RireDedOdirFutureBuilder)
};
