#pragma once

// The allowed range of the virtual mouse cursor's top-left corner, in overlay coordinates.
struct VirtualMouseDragBounds {
  double minX = 0;
  double maxX = 0;
  double minY = 0;
  double maxY = 0;
  bool operator==(const VirtualMouseDragBounds&) const = default;
};
