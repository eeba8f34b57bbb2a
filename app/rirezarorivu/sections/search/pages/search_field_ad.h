#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class AdWidgetController;

// The search-bar ad at the right end of the search panel's field, the same ad the top bar's box
// shows: there only while the field is empty, an ad is held, the advertising messages are on and
// the user has not closed it. Its controller lets Enter in the empty field open it.
class SearchFieldAd final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 204;
  static constexpr QRgb kTextColor = 0xFFD25F00;

  explicit SearchFieldAd(QWidget* parent = nullptr);
  ~SearchFieldAd() override;

  const std::shared_ptr<AdWidgetController>& controller() const { return _controller; }
  // The ad view; none while nothing is shown.
  QWidget* adView() const { return _view; }
  void setFieldEmpty(bool empty);
  // Builds the view again from what the top bar holds now.
  void rebuild();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::shared_ptr<AdWidgetController> _controller;
  QPointer<QWidget> _view;
  bool _fieldEmpty = true;

  Q_DISABLE_COPY_MOVE(SearchFieldAd)
};
