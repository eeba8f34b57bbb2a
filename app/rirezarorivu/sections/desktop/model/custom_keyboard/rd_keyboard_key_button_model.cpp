#include "rd_keyboard_key_button_model.h"

#include "theme_utils.h"

RdKeyboardKeyButtonModel::RdKeyboardKeyButtonModel() : RdKeyboardKeyButtonModel(nullptr) {}

RdKeyboardKeyButtonModel::RdKeyboardKeyButtonModel(std::shared_ptr<const RdKeyboardKeyModel> keyModel,
                                                   std::optional<double> width,
                                                   std::optional<KeyboardDisplayConfigModel> displayConfig,
                                                   std::optional<double> iconRotation)
    : _keyModel(keyModel ? std::move(keyModel) : std::make_shared<const RdKeyboardKeyModel>()),
      _width(width),
      _displayConfig(std::move(displayConfig)),
      _iconRotation(iconRotation) {}

RdKeyboardKeyButtonModel RdKeyboardKeyButtonModel::copyWith(
    std::optional<double> width, std::optional<KeyboardDisplayConfigModel> displayConfig) const {
  return RdKeyboardKeyButtonModel(_keyModel, width ? width : _width, displayConfig ? displayConfig : _displayConfig,
                                  _iconRotation);
}

KeyboardDisplayContent RdKeyboardKeyButtonModel::getDisplayContent(const QWidget* context, SystemType platform,
                                                                   bool isSelected) const {
  return getDisplayContentForLook(ThemeUtils::isDarkMode(context), platform, isSelected);
}

KeyboardDisplayContent RdKeyboardKeyButtonModel::getDisplayContentForLook(bool isDark, SystemType platform,
                                                                          bool isSelected) const {
  const KeyboardDisplayConfigModel config = _displayConfig.value_or(KeyboardDisplayConfigModel::defaultDisplayConfig());
  KeyboardDisplayContent content{.icon = _keyModel->getPlatformIconForLook(isDark, isSelected, platform),
                                 .config = config};
  if (config.showText1) content.text1 = _keyModel->getTextBySource(platform, config.text1Source);
  if (config.showText2) content.text2 = _keyModel->getTextBySource(platform, config.text2Source);
  return content;
}
