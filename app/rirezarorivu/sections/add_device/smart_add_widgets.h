#pragma once

#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "kit/kit_text.h"
#include "pexa_theme_extension.h"

class PexaIconButton;

// The bar of the adding pages: a back arrow, the title centred at 16 px and an optional element
// at the right, balanced so the title stays in the middle.
class SmartAddAppBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 56;

  // `trailing` is taken over.
  SmartAddAppBar(const QString& title, std::function<void()> onBack, QWidget* trailing = nullptr,
                 QWidget* parent = nullptr);

  PexaIconButton* backButton() const { return _back; }
  vn::kit::KitText* titleText() const { return _title; }

 private:
  PexaIconButton* _back = nullptr;
  vn::kit::KitText* _title = nullptr;
};

// An asset picture scaled to fit a fixed box, centred, over an optional rounded panel.
class SmartAddPicture final : public QWidget {
  Q_OBJECT

 public:
  SmartAddPicture(const QString& asset, QSize box, QWidget* parent = nullptr, qreal radius = 0,
                  std::optional<QColor> panel = std::nullopt);

  const QString& asset() const { return _asset; }
  // Whether the asset was found and read.
  bool isLoaded() const { return !_picture.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _asset;
  QPixmap _picture;
  qreal _radius = 0;
  std::optional<QColor> _panel;
};

namespace vn::smart_add {

// A painted text in a theme role (text1 unless given).
vn::kit::KitText* text(const QString& words, double size, QWidget* parent, QFont::Weight weight = QFont::Normal,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                       std::optional<PexaThemeExtension::Role> role = std::nullopt,
                       std::optional<double> lineHeight = std::nullopt);

}  // namespace vn::smart_add
