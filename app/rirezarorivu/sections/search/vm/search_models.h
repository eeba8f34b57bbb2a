#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "search_types.h"

class AppLocalizations;
class VNHost;
class VNHostGroup;
class WakeupDeviceItem;

// One field of a result that its row shows and marks.
struct HitModel {
  QString text;
  SearchHitType type = SearchHitType::name;

  bool operator==(const HitModel&) const = default;
};

// The fields a row shows: its first field always, then the further ones that matched.
struct HightLightTextModel {
  QList<HitModel> hits;
};

// The colour and size of the marked parts of a row's text.
struct SearchTextStyle {
  QColor color;
  double fontSize = 14;

  bool operator==(const SearchTextStyle&) const = default;
};

// One result row, complete when built; only isHover changes later (the result page sets it while
// the pointer or the arrow keys rest on the row).
struct SearchHostModel {
  std::shared_ptr<VNHost> host;
  std::shared_ptr<VNHostGroup> group;
  std::shared_ptr<WakeupDeviceItem> hardware;
  bool isOnline = false;
  std::optional<int> iconData;
  std::optional<QString> iconUrl;
  SearchSectionType sectionType = SearchSectionType::myDevice;
  QString fastcode;
  QString title;
  QString searchText;
  std::optional<HightLightTextModel> highlight;
  bool canConnect = false;
  bool showIcon = false;
  QColor iconColor;
  double fontSize = 14;
  bool isHover = false;
  QColor hoverColor;
  std::optional<SearchTextStyle> honverLightTextStyle;
  std::optional<SearchTextStyle> ordinaryHlStyle;
  double rowHeight = 36;
  double hoverRowHeight = 36;
  HonverStyle honverStyle = HonverStyle::allHand;
};

using SearchHostModelPtr = std::shared_ptr<SearchHostModel>;

// The rows of a section or of a whole search, each made the first time it is read and then kept,
// so every reader gets the same row object. A keystroke over a large account hits tens of
// thousands of rows of which the page shows ten a section; making only what is read keeps a key
// at the cost of those ten. Copies share the rows made; a list is read on the UI thread only.
class SearchRows {
 public:
  // Makes row `index` (0 <= index < count); called at most once per index.
  using Make = std::function<SearchHostModelPtr(qsizetype index)>;

  SearchRows() = default;
  SearchRows(QList<SearchHostModelPtr> rows);  // NOLINT(google-explicit-constructor): made rows are rows
  SearchRows(qsizetype count, Make make);
  // The rows of `parts` one after another, the same row objects.
  static SearchRows concat(QList<SearchRows> parts);

  qsizetype size() const;
  bool isEmpty() const { return size() == 0; }
  SearchHostModelPtr at(qsizetype index) const;
  SearchHostModelPtr operator[](qsizetype index) const { return at(index); }
  SearchHostModelPtr first() const { return at(0); }
  // As QList::mid: `length` -1 or past the end takes the rest.
  QList<SearchHostModelPtr> mid(qsizetype position, qsizetype length = -1) const;
  QList<SearchHostModelPtr> toList() const { return mid(0); }
  operator QList<SearchHostModelPtr>() const { return toList(); }  // NOLINT(google-explicit-constructor)

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SearchHostModelPtr;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SearchHostModelPtr;

    const_iterator() = default;
    const_iterator(const SearchRows* rows, qsizetype index) : _rows(rows), _index(index) {}
    SearchHostModelPtr operator*() const { return _rows->at(_index); }
    const_iterator& operator++() {
      ++_index;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++_index;
      return was;
    }
    bool operator==(const const_iterator& other) const { return _index == other._index; }

   private:
    const SearchRows* _rows = nullptr;
    qsizetype _index = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  struct State;
  std::shared_ptr<State> _d;
};

using SearchTitle = std::function<QString(const AppLocalizations&)>;

// One section of a tab: every matching row, and the first ten of them until the user asks for more.
struct SectionModel {
  static constexpr int kShownLimit = 10;

  SearchTitle title;
  // None for the other section, which never has rows.
  std::optional<SearchSectionType> sectionType;
  QList<SearchHostModelPtr> shownHosts;
  SearchRows allHosts;
  bool hasMore = false;
};

using SectionModelPtr = std::shared_ptr<SectionModel>;

// A result tab; no sections (none) when none of its sections has a row.
struct TabModel {
  SearchTitle title;
  std::optional<QList<SectionModelPtr>> sections;
};

// The result page of one search: always the seven tabs in their shown order, and every row the
// search built (the provider's list of that search, the same object).
struct PageModel {
  QList<TabModel> tabs;
  std::shared_ptr<const SearchRows> allHits;
};

// One remembered search. Equal when the texts are equal.
struct History {
  int index = 0;
  QString inputString;

  QJsonObject toJson() const;
  // Lenient: "index" an integer, a real cut to its integer part, a text of digits, else 0;
  // "inputString" a text, missing gives "", other values their text form.
  static History fromJson(const QJsonObject& object);

  bool operator==(const History& other) const { return inputString == other.inputString; }
};

size_t qHash(const History& history, size_t seed = 0);
