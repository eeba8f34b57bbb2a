#pragma once

#include "pexa_navigation_type.h"

class QWidget;

// The widths the top bar's search bar and the host-search results share, and whether the result
// list is open (the rail's drag strip and the device list's shortcuts hold still meanwhile).
class SearchHelper final {
 public:
  static constexpr int kSearchBarMinWidth = 528;

  // What the result text width depends on of one result row.
  struct ResultRow {
    bool hovered = false;
    bool showsActions = false;
    bool online = false;
  };

  static SearchHelper& instance();

  bool isSearchListOpen = false;

  static int searchBarMinWidth(PexaNavigationType type);
  // The width left for one result's text; `context` gives the screen in the portrait layout.
  static int searchResultTextWidth(const ResultRow& result, bool isLandscape, PexaNavigationType type,
                                   const QWidget* context = nullptr);

 private:
  SearchHelper() = default;
};
