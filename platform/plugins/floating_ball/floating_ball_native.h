#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class QMenu;
class QWidget;

// The native side of the "floating_ball" channel on this platform: a small frameless ball that
// stays on top of other windows near the bottom right of the screen.
//   "createFloatingBall" {"icon", "collapsedIcon", "menu": [{"id", "name", "separator"}]}
//     shows the ball and answers its id; nothing while a ball exists.
//   "destoryFloatingBall" {"id"} removes that ball (the method's name is the channel's own).
// A left click on the ball calls the app back with "OnBallClick" {"id"} on the same channel, a
// menu entry chosen from its context menu with "OnMenuClick" {"id", "menuId"}. The ball shows the collapsed
// image, the expanded one while the pointer is over it; an image that cannot be read is drawn as a
// plain disc. Relative image paths are read from the app's assets folder. Each call is told to
// the "floating_ball" native tap as {"method"}.
namespace vn::plugins::floating_ball {

inline constexpr char16_t kFloatingBallChannel[] = u"floating_ball";

// On the GUI thread, after the application object exists.
void install();
void uninstall();

// The ball shown now and its menu; nullptr when there is none.
QWidget* ball();
QMenu* menu();

}  // namespace vn::plugins::floating_ball
