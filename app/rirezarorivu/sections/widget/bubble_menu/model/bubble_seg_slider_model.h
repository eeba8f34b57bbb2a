#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class AppLocalizations;

// The segmented slider of a `segSlider` toolbar entry: `divisions` steps from `min` to `max`,
// with labels under the scale.
struct BubbleSegSliderModel {
  // A label of the scale; may give no text.
  using LabelBuilder = std::function<std::optional<QString>(const AppLocalizations&)>;

  int divisions = 0;
  QList<double> scales;
  double min = 0.0;
  double max = 1.0;
  // Left to right; an entry may be empty.
  QList<LabelBuilder> scaleLabels;

  // One text per label, in order: "" where the builder or its text is missing.
  QStringList scaleLabelsDisplay(const AppLocalizations& l10n) const;
};
