#include "home_fc_control_view_model.h"

#include <QtCore/QRegularExpression>

#include "fast_code_utils.h"
#include "home_view_model.h"

namespace ExtensionHomeFcControllViewModel {

void changeInputFastcodeNotNotify(HomeViewModel& vm, const QString& text) {
  static const QRegularExpression notDigitOrBlank(QStringLiteral("[^0-9 ]"));
  QString cleaned = text;
  cleaned.remove(notDigitOrBlank);
  vm.inputFastcode = FastCodeUtils::trimString(cleaned);
  vm.inputFastcodeShow = FastCodeUtils::getShowFastCode(text);
}

void updateInputFastcode(HomeViewModel& vm, const QString& text) {
  changeInputFastcodeNotNotify(vm, text);
  vm.notifyListeners();
}

void updateInputViCode(HomeViewModel& vm, const QString& text) {
  vm.inputViCode = text;
  vm.notifyListeners();
}

void updatePluginType(HomeViewModel& vm, const QString& text) {
  vm.pluginType = text;
  vm.notifyListeners();
}

}  // namespace ExtensionHomeFcControllViewModel
