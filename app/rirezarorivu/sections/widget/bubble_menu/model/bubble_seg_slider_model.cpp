/*
 * Builds the scale's texts, keeping a place for each missing one so that indexes still match
 * scaleLabels.
 */
#include "bubble_seg_slider_model.h"

QStringList BubbleSegSliderModel::scaleLabelsDisplay(const AppLocalizations& l10n) const {
  QStringList texts;
  texts.reserve(scaleLabels.size());
  for (const LabelBuilder& builder : scaleLabels) {
    std::optional<QString> text = builder ? builder(l10n) : std::nullopt;
    texts.append(text ? *text : QString());
  }
  return texts;
}
