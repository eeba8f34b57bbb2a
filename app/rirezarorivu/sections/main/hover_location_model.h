#pragma once

// Where the pointer rests in the host-search results: the two indexes that locate the hovered row.
// The list starts at (0, 0) and replaces the record when the pointer enters another row.
struct HoverLocationModel {
  int sectionIndex = 0;
  int rowIndex = 0;

  bool operator==(const HoverLocationModel&) const = default;
};
