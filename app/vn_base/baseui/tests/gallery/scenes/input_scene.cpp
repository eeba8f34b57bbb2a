// Text fields: a focused one holding typed text with its clear button, a password field, both
// disabled looks, one field for each input filter, and a closed select showing its first choice.

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>

#include "app_localizations.h"
#include "gallery_scene.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "select/pexa_select_input.h"

// Fills two grid columns: on the left the different looks of the field and a select, on the right
// one field per input filter, built from a table. Edits reported by the widgets go to the log
// under the field's name. The typing into the first field is left to a timer, so it happens after
// the scene is built and the event loop is running.
VN_GALLERY_SCENE(input, "PexaInput focused with text, password, disabled, one per InputType; a select") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setHorizontalSpacing(32);
  grid->setVerticalSpacing(10);
  const QString hint = l10n().save();
  // Returns a callback that keeps its own copy of the name, since it runs long after this call.
  // Text "abc" in the first field is logged as "onChanged focused abc".
  auto changed = [&ctx](const QString& name) {
    return [&ctx, name](const QString& text) { ctx.log(QStringLiteral("onChanged ") + name + u' ' + text); };
  };

  auto* focused = new PexaInput({.placeholder = hint, .showClear = true, .width = 300, .onChanged = changed(
                                                                                           QStringLiteral("focused"))});
  ctx.name(focused, QStringLiteral("focused"));
  grid->addWidget(focused, 0, 0, Qt::AlignLeft);
  auto* password = new PexaInput({.placeholder = hint, .isPassword = true, .showClear = true, .width = 300});
  // Set from code rather than typed. This field has no onChanged, so nothing about it reaches the
  // log.
  password->setValue(QStringLiteral("secret"));
  ctx.name(password, QStringLiteral("password"));
  grid->addWidget(password, 1, 0, Qt::AlignLeft);
  // This field and the next are both disabled; enabledStyle is the one option that sets them
  // apart.
  auto* disabledLook = new PexaInput({.placeholder = hint, .enabled = false, .enabledStyle = true, .width = 300});
  ctx.name(disabledLook, QStringLiteral("disabled-look"));
  grid->addWidget(disabledLook, 2, 0, Qt::AlignLeft);
  auto* disabledPlain = new PexaInput({.placeholder = hint, .enabled = false, .width = 300});
  ctx.name(disabledPlain, QStringLiteral("disabled-plain"));
  grid->addWidget(disabledPlain, 3, 0, Qt::AlignLeft);

  auto* select = new PexaSelectInput({.onChanged = [&ctx](const QString& value) {
                                        // Logs what the select passes as its value. The options
                                        // keep fixed values such as "maximize" beside translated
                                        // labels, so the two can differ by language.
                                        ctx.log(QStringLiteral("onChanged ") + value);
                                      },
                                      .options = {{.value = QStringLiteral("minimize"), .label = l10n().minimize()},
                                                  {.value = QStringLiteral("maximize"), .label = l10n().maximize()}}});
  select->setFixedWidth(304);
  ctx.name(select, QStringLiteral("select"));
  grid->addWidget(select, 4, 0, Qt::AlignLeft);

  // Pairs a filter with a readable name, because C++ gives no name for an enum value by itself.
  // The name serves as placeholder, as item name and as log tag.
  struct Typed {
    const char* name;
    InputType type;
  };
  // A new line here is enough to add a field: the loop below gives it the next row and fetches its
  // filter.
  const Typed types[] = {{"denyCH", InputType::denyCH},
                         {"onlyNum", InputType::onlyNum},
                         {"onlyCH", InputType::onlyCH},
                         {"onlyEng", InputType::onlyEng},
                         {"onlyPwd", InputType::onlyPwd},
                         {"denyEmoj", InputType::denyEmoj},
                         {"pwdRegExpWithSpace", InputType::pwdRegExpWithSpace},
                         {"onlyEngNum", InputType::onlyEngNum}};
  // Counts the right column by itself from 0, so its first five fields share rows with the left
  // column's items.
  int row = 0;
  for (const Typed& typed : types) {
    const QString name = QStringLiteral("type-") + QString::fromLatin1(typed.name);
    auto* field = new PexaInput({.placeholder = QString::fromLatin1(typed.name),
                                 .showClear = true,
                                 .width = 260,
                                 .inputFormatters = InputFormat::getFormatterByType(typed.type),
                                 .onChanged = changed(name),
                                 .size = InputSize::middle});
    ctx.name(field, name);
    grid->addWidget(field, row++, 1, Qt::AlignLeft);
  }
  // After eight fields row is 8, the first unused one. Stretching it keeps the fields packed at
  // the top, as the empty column 2 keeps them to the left.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(2, 1);

  // Once shown, the user's part: focus the field and type into it.
  QTimer::singleShot(0, focused, [focused] {
    // Activation comes first because setFocus gives the keyboard focus at once only in an active
    // window.
    focused->activateWindow();
    focused->setFocus(Qt::MouseFocusReason);
    // The keys go to the inner editor as key events, one per letter, instead of replacing the text
    // through setValue.
    QTest::keyClicks(focused->editor(), QStringLiteral("abc"));
  });
}
