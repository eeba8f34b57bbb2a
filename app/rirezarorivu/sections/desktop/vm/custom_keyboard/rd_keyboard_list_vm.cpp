/*
 * Makes the key table that the layouts and modifier lists draw from. buildTable fills it group by
 * group through _buildKeyButton and put; customKeyboardMap runs that once and keeps the result in
 * tableHolder. Lookups return buttons by value, so a layout can set a width or face on its copy
 * while the key model underneath stays shared. modifierKeyPairs is the one source for which codes
 * belong together as left and right.
 */
#include "rd_keyboard_list_vm.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

#include "app_localizations.h"
#include "l10n.h"
#include "rd_keyboard_glyphs.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The parts of a key beyond its name and code; what is left out stays empty, except the short
// label, which falls back to the name. Named initialisers must follow the order of these fields,
// so moving a field breaks the calls below.
struct KeyExtras {
  std::optional<QString> abbreviatedText;
  std::optional<KeyboardDisplayConfigModel> displayConfig;
  PexaIconData icon;
  std::optional<double> iconRotation;
  std::optional<QString> macosAbbreviatedText;
  PexaIconData macosIcon;
  PexaIconData selectedIcon;
};

// Fills the model first and then hands it over to the button. The width is passed as empty because
// it belongs to a layout, not to the key.
RdKeyboardKeyButtonModel _buildKeyButton(const QString& name, qint64 code, KeyExtras extras = {}) {
  auto key = std::make_shared<RdKeyboardKeyModel>();
  key->vkCode = code;
  key->text = name;
  // Without a short label the name is shown: F1 and A read as themselves, while RETURN is given
  // "Enter". The macOS label has no such fallback here and stays empty.
  key->abbreviatedText = extras.abbreviatedText.value_or(name);
  key->macosAbbreviatedText = extras.macosAbbreviatedText;
  key->icon = extras.icon;
  key->macosIcon = extras.macosIcon;
  key->selectedIcon = extras.selectedIcon;
  return RdKeyboardKeyButtonModel(std::move(key), std::nullopt, extras.displayConfig, extras.iconRotation);
}

using Table = std::map<qint64, RdKeyboardKeyButtonModel>;

void put(Table& table, RdKeyboardKeyButtonModel button) {
  // Read before the call below, which moves the button away.
  const qint64 code = button.vkCode();
  // A later entry for the same code replaces an earlier one, so the order of the groups in
  // buildTable would matter if their codes overlapped.
  table.insert_or_assign(code, std::move(button));
}

Table buildTable() {
  const AppLocalizations& texts = l10n();
  const KeyboardDisplayConfigModel& iconOnly = KeyboardDisplayConfigModel::iconOnlyDisplayConfig();
  constexpr double kPi = 3.141592653589793;
  Table table;
  // The left and right mouse buttons take their labels from the localizations, which is why the
  // table depends on the language at the time it is built.
  put(table, _buildKeyButton(u"LBUTTON"_s, 1,
                             {.abbreviatedText = texts.customKeyboardMouseLeft(), .displayConfig = iconOnly,
                              .icon = RdKeyboardGlyphs::mouseLeft(), .selectedIcon = RdKeyboardGlyphs::mouseLeftSelected()}));
  put(table, _buildKeyButton(u"RBUTTON"_s, 2,
                             {.abbreviatedText = texts.customKeyboardMouseRight(), .displayConfig = iconOnly,
                              .icon = RdKeyboardGlyphs::mouseRight(), .selectedIcon = RdKeyboardGlyphs::mouseRightSelected()}));
  put(table, _buildKeyButton(u"CANCEL"_s, 3, {.abbreviatedText = u"Ctrl + Break"_s}));
  // No short label is given, so this one falls back to "MBUTTON"; its face is an icon.
  put(table, _buildKeyButton(u"MBUTTON"_s, 4,
                             {.displayConfig = iconOnly, .icon = RdKeyboardGlyphs::mouseMiddle(),
                              .selectedIcon = RdKeyboardGlyphs::mouseMiddleSelected()}));
  put(table, _buildKeyButton(u"XBUTTON1"_s, 5));
  put(table, _buildKeyButton(u"XBUTTON2"_s, 6));
  // The 12 is the glyph size, kept where a layout uses the table's button as it is, as the
  // portrait page does.
  put(table, _buildKeyButton(u"BACK"_s, 8,
                             {.abbreviatedText = u"Backspace"_s, .displayConfig = iconOnly.copyWith(12),
                              .icon = RdKeyboardGlyphs::backspace()}));
  put(table, _buildKeyButton(u"TAB"_s, 9, {.abbreviatedText = u"Tab"_s}));
  put(table, _buildKeyButton(u"CLEAR"_s, 12));
  put(table, _buildKeyButton(u"RETURN"_s, 13, {.abbreviatedText = u"Enter"_s}));
  // 16, 17 and 18 are the modifiers without a side. The sided ones have their own entries from 160
  // to 165, and those are what the layouts use.
  put(table, _buildKeyButton(u"SHIFT"_s, 16, {.abbreviatedText = u"Shift"_s}));
  put(table, _buildKeyButton(u"CONTROL"_s, 17, {.abbreviatedText = u"Ctrl"_s}));
  put(table, _buildKeyButton(u"MENU"_s, 18, {.abbreviatedText = u"Alt"_s, .macosAbbreviatedText = u"Opt"_s}));
  put(table, _buildKeyButton(u"PAUSE"_s, 19, {.abbreviatedText = u"Pause"_s}));
  put(table, _buildKeyButton(u"CAPITAL"_s, 20, {.abbreviatedText = u"Caps Lock"_s}));
  put(table, _buildKeyButton(u"ESCAPE"_s, 27, {.abbreviatedText = u"Esc"_s}));
  put(table, _buildKeyButton(u"SPACE"_s, 32, {.abbreviatedText = u"Space"_s}));
  put(table, _buildKeyButton(u"PRIOR"_s, 33, {.abbreviatedText = u"PgUp"_s}));
  put(table, _buildKeyButton(u"NEXT"_s, 34, {.abbreviatedText = u"PgDn"_s}));
  put(table, _buildKeyButton(u"END"_s, 35, {.abbreviatedText = u"End"_s}));
  put(table, _buildKeyButton(u"HOME"_s, 36, {.abbreviatedText = u"Home"_s}));
  // The four arrow keys share this face, with a glyph smaller than Backspace's 12.
  const KeyboardDisplayConfigModel arrowFace = iconOnly.copyWith(8);
  const struct {
    const char16_t* name;
    qint64 code;
    const char16_t* label;
    // Radians, clockwise when positive. The glyph points left, so a quarter turn (kPi / 2) makes
    // it point up, a half turn right, and Left itself needs none.
    std::optional<double> rotation;
  } arrows[] = {{u"LEFT", 37, u"Left", std::nullopt},
                {u"UP", 38, u"Up", kPi / 2},
                {u"RIGHT", 39, u"Right", kPi},
                {u"DOWN", 40, u"Down", -kPi / 2}};
  for (const auto& arrow : arrows) {
    put(table, _buildKeyButton(QString::fromUtf16(arrow.name), arrow.code,
                               {.abbreviatedText = QString::fromUtf16(arrow.label), .displayConfig = arrowFace,
                                .icon = RdKeyboardGlyphs::arrow(), .iconRotation = arrow.rotation}));
  }
  // 42 is the Windows print key; the print-screen key is 44.
  put(table, _buildKeyButton(u"PrtScr"_s, 42));
  put(table, _buildKeyButton(u"SNAPSHOT"_s, 44, {.abbreviatedText = u"PrtScr"_s}));
  put(table, _buildKeyButton(u"INSERT"_s, 45, {.abbreviatedText = u"Ins"_s}));
  put(table, _buildKeyButton(u"DELETE"_s, 46, {.abbreviatedText = u"Del"_s}));
  put(table, _buildKeyButton(u"HELP"_s, 47, {.abbreviatedText = u"help"_s}));
  // Indexed by the digit, so the list starts with the sign over 0, not over 1.
  const char16_t* const shiftedDigits[] = {u")", u"!", u"@", u"#", u"$", u"%", u"^", u"&", u"*", u"("};
  for (int digit = 0; digit <= 9; ++digit) {
    // For a key with two signs the name holds the plain one and the short label the shifted one:
    // digit 3 gets code 51, "3" and "#".
    put(table, _buildKeyButton(QString::number(digit), 48 + digit,
                               {.abbreviatedText = QString::fromUtf16(shiftedDigits[digit]),
                                .displayConfig = KeyboardDisplayConfigModel::dualTextDisplayConfig()}));
  }
  // Codes follow the alphabet from A at 65, so letter 3 is D at 68.
  for (int letter = 0; letter < 26; ++letter) put(table, _buildKeyButton(QString(QChar(u'A' + letter)), 65 + letter));
  // Both sides share the glyphs and read "Cmd" on macOS. Elsewhere the label is the name, "Win" or
  // "RWin". No display config is set, so a layout that wants the glyph alone has to ask for it.
  for (qint64 code : {91, 92}) {
    put(table, _buildKeyButton(code == 91 ? u"Win"_s : u"RWin"_s, code,
                               {.icon = RdKeyboardGlyphs::windowsLogo(), .macosAbbreviatedText = u"Cmd"_s,
                                .macosIcon = RdKeyboardGlyphs::command()}));
  }
  put(table, _buildKeyButton(u"Apps"_s, 93));
  put(table, _buildKeyButton(u"Sleep"_s, 95));
  // F1 is 112 and F12 is 123.
  for (int n = 1; n <= 12; ++n) put(table, _buildKeyButton(u"F"_s + QString::number(n), 111 + n));
  put(table, _buildKeyButton(u"Scroll"_s, 145, {.abbreviatedText = u"SceLK"_s}));
  put(table, _buildKeyButton(u"LShift"_s, 160, {.abbreviatedText = u"Shift"_s}));
  put(table, _buildKeyButton(u"RShift"_s, 161, {.abbreviatedText = u"Shift"_s}));
  put(table, _buildKeyButton(u"LControl"_s, 162, {.abbreviatedText = u"Ctrl"_s}));
  put(table, _buildKeyButton(u"RControl"_s, 163, {.abbreviatedText = u"Ctrl"_s}));
  put(table, _buildKeyButton(u"LMenu"_s, 164, {.abbreviatedText = u"Alt"_s, .macosAbbreviatedText = u"Opt"_s}));
  put(table, _buildKeyButton(u"RMenu"_s, 165, {.abbreviatedText = u"Alt"_s, .macosAbbreviatedText = u"Opt"_s}));
  const char16_t* const browserAndMedia[] = {
      u"Browser Back",     u"Browser Forward",  u"Browser Refresh",     u"Browser Stop",    u"Browser Search",
      u"Browser Favorites", u"Browser Home",    u"Volume Mute",         u"Volume Down",     u"Volume Up",
      u"Media Next Track", u"Media Prev Track", u"Media Stop",          u"Media Play Pause", u"Launch Mail",
      u"Launch Media Select", u"Launch App1",   u"Launch App2"};
  for (int i = 0; i < 18; ++i) {
    // The position in the list gives the code, so the 18 names must stay in code order: index 0 is
    // Browser Back at 166, index 13 is Media Play Pause at 179, the one entry with a shorter
    // label.
    const qint64 code = 166 + i;
    put(table, _buildKeyButton(QString::fromUtf16(browserAndMedia[i]), code,
                               {.abbreviatedText = code == 179 ? std::optional<QString>(u"Pause"_s) : std::nullopt}));
  }
  const struct {
    qint64 code;
    const char16_t* name;
    const char16_t* shifted;
  } punctuation[] = {{186, u";", u":"}, {187, u"=", u"+"},  {188, u",", u"<"},  {189, u"-", u"\u2014"},
                     {190, u".", u">"}, {191, u"/", u"?"},  {192, u"`", u"~"},  {219, u"[", u"{"},
                     {220, u"\\", u"|"}, {221, u"]", u"}"}, {222, u"'", u"\""}};
  // As with the digits, the plain sign is the name and the shifted one the short label: 186 has
  // ";" and ":".
  for (const auto& key : punctuation) {
    put(table, _buildKeyButton(QString::fromUtf16(key.name), key.code,
                               {.abbreviatedText = QString::fromUtf16(key.shifted),
                                .displayConfig = KeyboardDisplayConfigModel::dualTextDisplayConfig()}));
  }
  const struct {
    qint64 code;
    const char16_t* name;
  } oem[] = {{223, u"OEM_8"},      {225, u"OEM_AX"},     {226, u"OEM_102"},     {227, u"ICO_HELP"},
             {228, u"ICO_00"},     {229, u"ProcessKey"}, {230, u"ICO_CLEAR"},   {231, u"PACKET"},
             {233, u"OEM_RESET"},  {234, u"OEM_JUMP"},   {235, u"OEM_PA1"},     {236, u"OEM_PA2"},
             {237, u"OEM_PA3"},    {238, u"OEM_WSCTRL"}, {239, u"OEM_CUSEL"},   {240, u"OEM_ATTN"},
             {241, u"OEM_FINISH"}, {242, u"OEM_COPY"},   {243, u"OEM_AUTO"},    {244, u"OEM_ENLW"},
             {245, u"OEM_BACKTAB"}, {246, u"ATTN"},      {247, u"CRSEL"},       {248, u"EXSEL"},
             {249, u"EREOF"},      {250, u"PLAY"},       {251, u"ZOOM"},        {252, u"NONAME"},
             {253, u"PA1"},        {254, u"OEM_CLEAR"},  {255, u"DUMMY"}};
  // These show their bare names. The codes skipped in the list, 224 and 232, are not in the table
  // and get a "VK_" button from getKeyboardButton.
  for (const auto& key : oem) put(table, _buildKeyButton(QString::fromUtf16(key.name), key.code));
  return table;
}

// Holds the table behind a pointer so that it can be dropped and built again. As a static inside a
// function it exists by the first call, whatever the order of static initialisation.
std::unique_ptr<Table>& tableHolder() {
  static std::unique_ptr<Table> holder;
  return holder;
}

}  // namespace

const std::map<qint64, RdKeyboardKeyButtonModel>& RdKeyboardListVM::customKeyboardMap() {
  std::unique_ptr<Table>& holder = tableHolder();
  if (!holder) holder = std::make_unique<Table>(buildTable());
  // The reference holds until resetForTesting drops the table.
  return *holder;
}

RdKeyboardKeyButtonModel RdKeyboardListVM::getKeyboardButton(qint64 code) {
  const Table& table = customKeyboardMap();
  const auto found = table.find(code);
  // A copy of the button around the same key model, so two lookups of one code give equal
  // sharedKeyModel pointers.
  if (found != table.end()) return found->second;
  // Code 224, for example, gives "VK_224" as name and label. The model is new at each call, so
  // here the pointers of two lookups differ.
  auto key = std::make_shared<RdKeyboardKeyModel>();
  key->vkCode = code;
  key->text = u"VK_"_s + QString::number(code);
  key->abbreviatedText = key->text;
  return RdKeyboardKeyButtonModel(std::move(key));
}

QList<RdKeyboardKeyButtonModel> RdKeyboardListVM::getMouseKeyButtonList() {
  return {getKeyboardButton(1), getKeyboardButton(4), getKeyboardButton(2)};
}

QList<RdKeyboardKeyButtonModel> RdKeyboardListVM::getCombinationsKeyButtonList(bool distinctSide) {
  QList<RdKeyboardKeyButtonModel> keys;
  const auto& pairs = modifierKeyPairs();
  if (distinctSide) {
    // Walking backwards over the pairs gives 91 92 164 165 160 161 162 163; within a pair the left
    // key still comes first.
    for (auto pair = pairs.crbegin(); pair != pairs.crend(); ++pair) {
      keys << getKeyboardButton((*pair)[0]) << getKeyboardButton((*pair)[1]);
    }
    return keys;
  }
  for (const auto& pair : pairs) {
    RdKeyboardKeyButtonModel left = getKeyboardButton(pair[0]);
    // The table's Win button has no display config, so the icon-only face is put on this copy. The
    // other modifiers stay as they are in the table.
    if (pair[0] == 91) left = left.copyWith(std::nullopt, KeyboardDisplayConfigModel::iconOnlyDisplayConfig());
    keys << left;
  }
  return keys;
}

// Order carries meaning twice: index 0 of a pair is the left key, which the short modifier list
// picks, and the order of the pairs is the order of that list.
const std::array<std::array<qint64, 2>, 4>& RdKeyboardListVM::modifierKeyPairs() {
  static const std::array<std::array<qint64, 2>, 4> pairs{{{162, 163}, {160, 161}, {164, 165}, {91, 92}}};
  return pairs;
}

// References from customKeyboardMap dangle after this. Buttons copied earlier stay usable, since
// they share ownership of their key models.
void RdKeyboardListVM::resetForTesting() { tableHolder().reset(); }
