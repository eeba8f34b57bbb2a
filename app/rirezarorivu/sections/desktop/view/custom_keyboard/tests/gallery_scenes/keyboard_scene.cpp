// The keys of the on-screen keyboard: the landscape layout for a Windows host and, large-screen,
// for a Mac; both portrait pages with their dots; a key pressed, disabled, selected and a digit
// key cap; the preview of a chosen combination. Every key prints its presses and releases
// ("onPressed 8", "onReleased 8"); the Windows backspace key repeats while held.

#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>

#include "gallery_scene.h"
#include "kit/kit_theme.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_key_button_widget.h"
#include "rd_keyboard_landscape_vm.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_portrait_vm.h"
#include "rd_page_indicator_widget.h"
#include "rd_portrait_keyboard_flex_rows_widget.h"
#include "rd_selected_key_preview_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The panel the keys lie on (the session's keyboard panel is a tinted blur).
class KeyboardBackdrop final : public QWidget {
 public:
  explicit KeyboardBackdrop(QWidget* parent) : QWidget(parent) {}

 protected:
  // Without a pen the fill has no outline, and the corners outside the 12 px radius stay
  // unpainted. The dark or light colour is looked up on each paint, so a theme change shows with
  // the next repaint.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::isDark(this) ? QColor(0xFF2E2E30) : QColor(0xFFC9CDD4));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
  }
};

// Goes through the same JSON reader that takes a list of remotes, with a host reduced to an id and
// an OS name. The name is pasted in unescaped, so it must hold no quote or backslash: "macOS"
// gives {"remote_id":"gallery","info":{"os":"macOS"}}.
std::shared_ptr<const VNHost> hostRunning(const char* os) {
  const QByteArray json = QByteArray(R"({"remote_id":"gallery","info":{"os":")") + os + R"("}})";
  return VNHost::fromRemotesJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()));
}

// The returned builder and the callbacks of each button it makes hold `ctx` by reference, so the
// context must outlive the keys.
RdPortraitKeyboardFlexRowsWidget::KeyBuilder loggingKeys(GalleryContext& ctx, bool repeatBackspace) {
  return [&ctx, repeatBackspace](QWidget* parent, const RdKeyboardKeyButtonModel& key) -> QWidget* {
    // Copied out of the model because the callbacks run long after this call, when the `key`
    // reference may no longer be valid.
    const qint64 code = key.vkCode();
    auto* button = new RdKeyboardKeyButtonWidget(
        {.buttonModel = key,
         .onPressed = [&ctx, code] { ctx.log(u"onPressed "_s + QString::number(code)); },
         .onReleased = [&ctx, code] { ctx.log(u"onReleased "_s + QString::number(code)); },
         .foregroundColor = vn::kit::theme(parent).text1,
         .enableLongPressRepeat = repeatBackspace && code == 8},
        parent);
    // Only the repeating backspace gets this name; the last timer of the scene searches for it to
    // log where the key lies.
    if (repeatBackspace && code == 8) ctx.name(button, u"key-repeat"_s);
    return button;
  };
}

// A panel of rows for the host `os` (none: no session host, a Windows face).
QWidget* panel(GalleryContext& ctx, const QString& name, QRect at, const QList<RdKeyboardRowModel>& rows,
               const char* os, bool repeatBackspace = false) {
  auto* backdrop = new KeyboardBackdrop(ctx.stage());
  backdrop->setGeometry(at);
  // The scope hangs on this backdrop and not on the stage, so the Windows and the Mac panel can
  // each have their own host side by side. It is made before the rows, so it is already there when
  // their keys are built. The lambda's copy of the pointer keeps the host alive.
  if (os != nullptr) {
    const std::shared_ptr<const VNHost> host = hostRunning(os);
    new RdKeyboardHostScope(backdrop, [host] { return host; });
  }
  auto* keys = new RdPortraitKeyboardFlexRowsWidget({.rows = rows, .keyBuilder = loggingKeys(ctx, repeatBackspace)},
                                                    backdrop);
  // Leaves a rim of the panel colour, 6 px at the sides and 4 px above and below: a 640x260 panel
  // gives the rows 628x252. The backdrop must have its geometry by now, since the rows are sized
  // from its rect.
  keys->setGeometry(backdrop->rect().adjusted(6, 4, -6, -4));
  ctx.name(backdrop, name);
  return backdrop;
}

RdKeyboardKeyButtonWidget* stateKey(GalleryContext& ctx, QWidget* parent, const QString& name, QRect at,
                                    RdKeyboardKeyButtonWidget::Options options) {
  // Overwrites any text colour the caller passed, so that the state keys share the theme's. `at`
  // is in the coordinates of `parent`.
  options.foregroundColor = vn::kit::theme(parent).text1;
  auto* key = new RdKeyboardKeyButtonWidget(std::move(options), parent);
  key->setGeometry(at);
  ctx.name(key, name);
  return key;
}

}  // namespace

VN_GALLERY_SCENE(keyboard, "the on-screen keyboard's keys: layouts, pages, key states, preview and dots (1280x760)") {
  QWidget* stage = ctx.stage();
  // The only panel that asks for the repeat, so there is a single "key-repeat" key to find later.
  panel(ctx, u"landscape-windows"_s, QRect(16, 16, 640, 260),
        RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, false), "Windows 11", true);
  panel(ctx, u"landscape-macos-large"_s, QRect(16, 292, 640, 260),
        RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::macos, true), "macOS");
  const QList<RdKeyboardPortraitVM::Page> pages = RdKeyboardPortraitVM::getPortraitCustomKeyboardData(SystemType::windows);
  for (int page = 0; page < 2; ++page) {
    // The pages start at x = 672 and 972; each is 288 wide, which leaves 12 px between them and
    // ends the second at 1260.
    const int x = 672 + page * 300;
    panel(ctx, u"portrait-page-%1"_s.arg(page + 1), QRect(x, 16, 288, 220), pages[page], nullptr);
    // The same index picks the page's rows and its marked dot, so the two cannot disagree. The
    // dots start 4 px under the panel, which ends at y = 236.
    auto* dots = new RdPageIndicatorWidget(2, page, stage);
    dots->setGeometry(x, 240, 288, 22);
    ctx.name(dots, u"dots-page-%1"_s.arg(page + 1));
  }

  // The key states, on the keyboard's panel colour.
  auto* states = new KeyboardBackdrop(stage);
  // As wide as both portrait pages with their gap: 288 + 12 + 288 = 588. The keys inside are 120
  // wide and start every 144 px; 12 px above and below their 64 px make the height of 88.
  states->setGeometry(672, 292, 588, 88);
  ctx.name(states, u"states"_s);
  RdKeyboardKeyButtonWidget* pressed =
      stateKey(ctx, states, u"key-pressed"_s, QRect(12, 12, 120, 64), {.buttonModel = RdKeyboardListVM::getKeyboardButton(65)});
  stateKey(ctx, states, u"key-disabled"_s, QRect(156, 12, 120, 64),
           {.buttonModel = RdKeyboardListVM::getKeyboardButton(66), .enabled = false});
  // Both flags are needed: outside selection mode an item drops its selected state and would be
  // drawn as a plain key.
  stateKey(ctx, states, u"key-selected"_s, QRect(300, 12, 120, 64),
           {.buttonModel = RdKeyboardListVM::getKeyboardButton(162), .selectable = true, .isSelected = true});
  stateKey(ctx, states, u"key-dual"_s, QRect(444, 12, 120, 64), {.buttonModel = RdKeyboardListVM::getKeyboardButton(49)});

  // The order of the codes is the order of the labels in the preview: Ctrl, Shift, Esc.
  QList<RdKeyboardKeyButtonModel> chosen;
  for (qint64 code : {162, 160, 27}) chosen << RdKeyboardListVM::getKeyboardButton(code);
  auto* preview = new RdSelectedKeyPreviewWidget(
      {.keys = chosen, .title = u"Title"_s, .backgroundColor = vn::kit::theme(stage).fill2, .height = 44}, stage);
  preview->setGeometry(672, 396, 360, 44);
  ctx.name(preview, u"preview"_s);
  // A single key without a title: the mouse button is shown by its icon alone, with no plus sign
  // around it.
  QList<RdKeyboardKeyButtonModel> mouse{RdKeyboardListVM::getKeyboardButton(1)};
  auto* mousePreview = new RdSelectedKeyPreviewWidget(
      {.keys = mouse, .backgroundColor = vn::kit::theme(stage).fill2, .height = 44}, stage);
  mousePreview->setGeometry(1048, 396, 120, 44);
  ctx.name(mousePreview, u"preview-mouse"_s);

  // Held down, as a finger on it would: the pressed look in the picture.
  QTimer::singleShot(0, pressed, [pressed] {
    // Runs from the event loop, once the scene is built, and is dropped if the key is gone by
    // then. The event goes to the inner item, which handles the pointer, and no release follows,
    // so the key stays down.
    QWidget* item = pressed->item();
    const QPointF centre = QRectF(item->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, item->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(item, &press);
  });
  // Where the repeating key lies, for a pointer driven from outside.
  QTimer::singleShot(0, stage, [&ctx, stage] {
    for (QWidget* widget : ctx.named()) {
      if (GalleryContext::nameOf(widget) != u"key-repeat"_s) continue;
      // Mapped to the window and not to the stage, so the logged x, y, width and height hold even
      // where the stage does not start at the window's corner.
      const QRect at(widget->mapTo(stage->window(), QPoint(0, 0)), widget->size());
      ctx.log(u"ready key-repeat %1 %2 %3 %4"_s.arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()));
    }
  });
}
