// Checkboxes, radio marks and a radio group.

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "checkbox/pexa_radio.h"
#include "checkbox/radio_group.h"
#include "gallery_scene.h"
#include "l10n.h"

// The scene's name comes from the first macro argument, so it is shown with --scene checkbox.
VN_GALLERY_SCENE(checkbox, "PexaCheckbox states, PexaRadio and RadioGroup") {
  auto* column = new QVBoxLayout(ctx.stage());
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(14);
  struct Entry {
    const char* name;
    bool value;
    bool disabled;
  };
  for (const Entry& entry : {Entry{"unticked", false, false}, Entry{"ticked", true, false},
                             Entry{"disabled", false, true}, Entry{"disabled-ticked", true, true}}) {
    auto* box = new PexaCheckbox({.value = entry.value, .text = l10n().addDesktopShortcut(), .disabled = entry.disabled});
    // The handler needs the box's pointer, which exists only once the box is made, so the options
    // are copied out, given the handler and set again.
    PexaCheckbox::Options options = box->options();
    options.onChanged = [&ctx, box] {
      ctx.log(QStringLiteral("onChanged"));
      // Reads the options as they are at this tap, not as they were at the start, so ticks
      // alternate: false, true, false. The copy also carries the handler over to the next tap.
      PexaCheckbox::Options next = box->options();
      next.value = !next.value;
      box->setOptions(std::move(next));
    };
    box->setOptions(std::move(options));
    ctx.name(box, QString::fromLatin1(entry.name));
    column->addWidget(box, 0, Qt::AlignLeft);
  }
  // A radio is chosen when its value equals groupValue: 1 and 1 here, 2 and 1 for the next. Their
  // handlers just log and leave groupValue as it is.
  auto* chosen = new PexaRadio({.value = 1, .groupValue = 1, .onChanged = [&ctx] { ctx.log(QStringLiteral("onChanged")); },
                                .child = new QLabel(l10n().themeSystem())});
  ctx.name(chosen, QStringLiteral("radio-chosen"));
  column->addWidget(chosen, 0, Qt::AlignLeft);
  auto* other = new PexaRadio({.value = 2, .groupValue = 1, .onChanged = [&ctx] { ctx.log(QStringLiteral("onChanged")); },
                               .child = new QLabel(l10n().save())});
  ctx.name(other, QStringLiteral("radio"));
  column->addWidget(other, 0, Qt::AlignLeft);
  // The group starts on the option whose value equals initialValue, the second one. The third
  // gives no label, to show an option that has a value alone, and the handler logs the value it is
  // passed.
  auto* group = new RadioGroup({.options = {{.label = l10n().minimize(), .value = QStringLiteral("minimize")},
                                            {.label = l10n().maximize(), .value = QStringLiteral("maximize")},
                                            {.value = QStringLiteral("close")}},
                                .initialValue = QStringLiteral("maximize"),
                                .itemMargin = QMargins(0, 0, 16, 0),
                                .onChanged = [&ctx](const QString& v) { ctx.log(QStringLiteral("onChanged ") + v); },
                                .scale = 0.8});
  ctx.name(group, QStringLiteral("radio-group"));
  column->addWidget(group, 0, Qt::AlignLeft);
  // Takes the spare height, so that the rows stay together at the top.
  column->addStretch(1);
}
