#pragma once

// What a button of the main window's top bar stands for: the caption buttons, and the top bar's
// own search and notification buttons.
enum class TopBarHandlerType { minimize, maximize, restore, close, search, notification };
