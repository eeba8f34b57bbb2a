#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include "ad/ad_engine.h"

class QLabel;
class CloseIconBtn;
class GlyphIcon;
class PexaImage;

// The engine's view of one ad in a page: the picture of the slot's size with its close button, or
// the text line with its close mark. A tap logs the click and, when no sign-in is needed or an
// account is signed in, opens the ad's target and counts the click, then calls clickPicCallBack;
// the close mark calls clickCloseIconCallBack, or hides the ad when there is none.
class AdView final : public QWidget {
  Q_OBJECT

 public:
  AdView(AdWidget::Options options, QWidget* parent = nullptr);
  ~AdView() override;

  // Installs this view as the engine's ad view.
  static void install();

  const AdWidget::Options& options() const { return _options; }
  bool isClosed() const { return _closed; }
  bool isHovered() const { return _hovered; }
  void handleClick();
  void handleClose();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void buildPicture();
  void buildText();
  // The title in the style's text colour, else in the look's colour for the chip.
  void syncTitleColour();
  void buildLeading();
  void placeChildren();
  // The picture box's shadow lies outside the box, so a sibling under the view draws it.
  bool wantsShadow() const;
  void placeShadow();
  // Lays out the text ad's leading icon or picture at the left of `inner`; what is left of it.
  QRect placeLeading(const QRect& inner);
  void setHovered(bool hovered);
  QSize slotSize() const;
  QMargins padding() const;
  AdDecoration decoration() const;
  bool closeShown() const;
  int maxLines() const;

  AdWidget::Options _options;
  std::shared_ptr<AdWidgetController> _controller;
  bool _closed = false;
  bool _hovered = false;
  PexaImage* _picture = nullptr;
  QLabel* _title = nullptr;
  GlyphIcon* _leadingIcon = nullptr;
  PexaImage* _leadingPicture = nullptr;
  CloseIconBtn* _close = nullptr;
  QPointer<QWidget> _shadow;

  Q_DISABLE_COPY_MOVE(AdView)
};
