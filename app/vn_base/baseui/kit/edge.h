#pragma once

// The edges of a window; `none` is no edge (a floating component that is not folded against one).
enum class Edge { none, top, bottom, left, right };
