#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class PexaButton;
class QScrollArea;

namespace vn::widget {

// The guide's dialog card, shaped as the kit's alert dialog is asked to be for it: 600 wide, no
// header, no padding, the guide as its body (scrolling when the window is too low), and a footer
// 80 high with Cancel and the confirm button at its right end, 28 from the edge. Its buttons call
// the caller's actions with the card; the card never closes itself. (It stands where the kit's
// PexaAlertDialog with those options goes once the dialogs are in this tree.)
class FeatureGuideDialog final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Taken over.
    QWidget* body = nullptr;
    QString confirmText;
    std::function<void(QWidget* dialog)> cancelCallback;
    std::function<void(QWidget* dialog)> sureCallback;
  };

  static constexpr int kWidth = 600;
  static constexpr int kFooterHeight = 80;
  static constexpr int kFooterPadding = 28;
  static constexpr int kButtonGap = 8;
  static constexpr double kRadius = 8;

  explicit FeatureGuideDialog(Options options, QWidget* parent = nullptr);
  ~FeatureGuideDialog() override;

  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* sureButton() const { return _sure; }
  QScrollArea* bodyArea() const { return _scroll; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options _options;
  QScrollArea* _scroll = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _sure = nullptr;

  Q_DISABLE_COPY_MOVE(FeatureGuideDialog)
};

}  // namespace vn::widget
