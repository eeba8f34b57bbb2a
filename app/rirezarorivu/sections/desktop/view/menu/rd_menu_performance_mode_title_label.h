#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class AppLocalizations;
class PexaRichText;

// The caption of the performance-mode section: its title in size 12 and a gold star after it, a
// sign of the chosen emoji font, or the star picture where the system draws no such sign or lacks
// that font.
class RdMenuPerformanceModeTitleLabel final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStarSize = 14;

  RdMenuPerformanceModeTitleLabel(const AppLocalizations& texts, const QString& emojiFontFamily,
                                  QWidget* parent = nullptr);
  ~RdMenuPerformanceModeTitleLabel() override;

  // The 14 by 14 gold star picture, as a child of `parent`.
  static QWidget* starIcon(QWidget* parent);
  // Whether the star is the sign of `emojiFontFamily`: on a system that draws colour signs and has
  // that font. Elsewhere the sign would show as an empty box, and the picture stands in.
  static bool drawsEmojiStar(const QString& emojiFontFamily);

  PexaRichText* text() const { return _text; }

 private:
  PexaRichText* _text = nullptr;

  Q_DISABLE_COPY_MOVE(RdMenuPerformanceModeTitleLabel)
};
