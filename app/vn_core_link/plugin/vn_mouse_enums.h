#pragma once

// The input a local tool sends into a remote desktop session. The tool server reads them from a
// request and the session window acts on them; each enumerator's index is what travels between.
enum class VNMouseButton : int { left = 0, right, middle, x1, x2 };
enum class VNMouseControl : int { shift = 0, ctrl, control, alt, option, win, command, none };
enum class VNMouseDirection : int { up = 0, down, left, right };
enum class VNPressType : int { down = 0, up, click };
