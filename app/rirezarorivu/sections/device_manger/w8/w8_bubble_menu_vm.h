#pragma once

#include "w8_desktop_vm.h"

class W8DesktopVM;

// 0 while the video window is full screen, else the 32 px of its title bar.
double getBodyTitleBarHeight(const W8DesktopVM& vm = W8DesktopVM::share());

// Sizes the video surface in a window of width × height less the side paddings and the title bar:
// `auto` fits the picture keeping its aspect ratio, `origin` keeps it pixel for pixel and shows
// the scrollbars when it is larger. The top and bottom paddings are accepted and not used.
void refreshSurfaceViewSize(VideoDrawType mode, double width, double height, double leftPadding, double rightPadding,
                            double topPadding, double bottomPadding, W8DesktopVM& vm = W8DesktopVM::share());
