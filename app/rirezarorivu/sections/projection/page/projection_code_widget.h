#pragma once

#include <QtWidgets/QWidget>

class GlyphIcon;
class LoadingWidget;
class ProjectionFlag;
class ProjectionViewModel;
class QLabel;
class QStackedWidget;
class QrCodeZoomViewer;

// The refresh action beside the receiver half's title: the refresh glyph and a short label, blue
// under the pointer; while the cast code loads a spinner that ignores taps and hover.
class _RefreshAction final : public QWidget {
  Q_OBJECT

 public:
  _RefreshAction(ProjectionViewModel* viewModel, ProjectionFlag* refreshHovered, QWidget* parent = nullptr);

  bool isLoading() const;
  GlyphIcon* icon() const { return _icon; }
  LoadingWidget* spinner() const { return _spinner; }
  QLabel* label() const { return _label; }
  // The colour of glyph, spinner and label now.
  QColor actionColor() const;
  void refresh();

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ProjectionViewModel* _viewModel;
  ProjectionFlag* _refreshHovered;
  GlyphIcon* _icon = nullptr;
  LoadingWidget* _spinner = nullptr;
  QLabel* _label = nullptr;

  Q_DISABLE_COPY_MOVE(_RefreshAction)
};

// The receiver half, "Cast to this device": this PC's QR code and cast code, or while this PC
// casts a card saying it cannot receive.
class ProjectionCodeWidget final : public QWidget {
  Q_OBJECT

 public:
  ProjectionCodeWidget(ProjectionViewModel* viewModel, ProjectionFlag* refreshHovered, QWidget* parent = nullptr);

  _RefreshAction* refreshAction() const { return _refresh; }
  QWidget* qrBox() const { return _qrBox; }
  QLabel* qrPicture() const { return _qrPicture; }
  GlyphIcon* qrPlaceholder() const { return _qrPlaceholder; }
  QLabel* castCodeLabel() const { return _castCode; }
  QWidget* copyAction() const { return _copy; }
  QWidget* codeCard() const { return _codeCard; }
  QWidget* projectingCard() const { return _projectingCard; }
  void refresh();

  static constexpr int kQrBoxSize = 128;
  static constexpr int kQrPlaceholderSize = 56;

 private:
  void refreshQrPicture();

  ProjectionViewModel* _viewModel;
  _RefreshAction* _refresh = nullptr;
  QStackedWidget* _cards = nullptr;
  QWidget* _codeCard = nullptr;
  QWidget* _projectingCard = nullptr;
  QWidget* _qrBox = nullptr;
  QLabel* _qrPicture = nullptr;
  GlyphIcon* _qrPlaceholder = nullptr;
  QrCodeZoomViewer* _zoom = nullptr;
  QLabel* _castCode = nullptr;
  QWidget* _copy = nullptr;
  int _shownQrVersion = -1;

  Q_DISABLE_COPY_MOVE(ProjectionCodeWidget)
};
