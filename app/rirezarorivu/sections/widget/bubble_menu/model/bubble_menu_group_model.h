#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

#include "bubble_menu_tips_custom_model.h"
#include "icon/pexa_icon_data.h"

class AppLocalizations;
class QWidget;

// One option of a toolbar entry's `list`: the owner fills it, the menu components read it.
struct BubbleMenuGroupModel {
  std::optional<QString> optionLabel;
  std::function<std::optional<QString>(const AppLocalizations&)> optionLabelBuilder;
  // What choosing the option gives the entry's `value`.
  QVariant value;
  std::optional<PexaIconData> optionIcon;
  // A custom icon, built as a child of `parent`.
  std::function<QWidget*(QWidget* parent)> iconBuilder;
  bool disabled = false;
  // Tooltip of a disabled option.
  std::optional<QString> tips;
  std::function<std::optional<QString>(const AppLocalizations&)> tipsBuilder;
  std::optional<BubbleMenuTipsCustomModel> customTips;
  bool goldWhenSelected = false;
  // A sign drawn after the label, in its own font family.
  std::optional<QString> emoji;
  std::optional<QString> emojiFontFamily;

  // The builder's text, else the fixed label.
  std::optional<QString> labelDisplay(const AppLocalizations& l10n) const;
};
