#pragma once

#include <QtCore/QString>

class HomeViewModel;

// The partner ID and code the user types on the home page, and the feature to open.
namespace ExtensionHomeFcControllViewModel {

// `inputFastcode`: the text with everything but digits and blanks removed, then without white
// space; `inputFastcodeShow`: its display form (at most 10 digits grouped 3, 3, rest). Does not
// notify.
void changeInputFastcodeNotNotify(HomeViewModel& vm, const QString& text);
void updateInputFastcode(HomeViewModel& vm, const QString& text);
void updateInputViCode(HomeViewModel& vm, const QString& text);
// "desktop" or "file".
void updatePluginType(HomeViewModel& vm, const QString& text);

}  // namespace ExtensionHomeFcControllViewModel
