// A drawing as the reader hands it back and the writer takes it: the header's values and one
// row per element, and a view of each row in the drawing's own terms (kind, points, other
// words, text). Plain values; includes nothing of the project beyond element.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "piclib/element.h"

namespace piclib {

// The header's values as LoadDrawing hands them back, and the raw bytes behind them.
// sheetLetter and formatVersion follow from sheetByte and versionChar; the writer stores the
// two bytes.
struct DrawingHeader {
  std::int16_t elementCount = 0;
  std::int16_t yScaleCode = 0;
  std::int16_t headerWord2 = 0;
  std::int16_t headerWord3 = 0;
  std::string sheetLetter = "A";  // "A" to "E"; any other byte gives "A"
  unsigned char sheetByte = 0;    // byte 8 as stored
  unsigned char versionChar = 0;  // byte 10 as stored
  std::int16_t formatVersion = 0;

  bool operator==(const DrawingHeader&) const = default;
};

// One element as a table row: columns 0 to 8 (column 8 always 0) and its text.
struct DrawingRow {
  ElementRow columns{};
  std::string text;

  bool operator==(const DrawingRow&) const = default;
};

struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;

  bool operator==(const Point&) const = default;
};

// One row read in the drawing's terms. A view: it refers to the row, which must outlive it.
class ElementView {
 public:
  explicit ElementView(const DrawingRow& row) : row_(&row) {}

  std::int16_t kindWord() const { return row_->columns[2]; }
  // The low byte of the kind word, 0 to 255.
  std::int16_t kind() const { return ElementKind(kindWord()); }
  // Columns 0 and 1.
  Point first() const { return {row_->columns[0], row_->columns[1]}; }
  // Columns 3 and 4, for the two-point kinds 1, 2, 5 and 9 only.
  std::optional<Point> second() const {
    if (!IsTwoPointKind(kind())) return std::nullopt;
    return Point{row_->columns[3], row_->columns[4]};
  }
  // The words that are neither a point nor the kind word: columns 5 to 7 of a two-point
  // kind, columns 3 to 7 of any other (column 3 of kind 100 is its packed word).
  std::span<const std::int16_t> otherWords() const {
    const std::size_t from = IsTwoPointKind(kind()) ? 5 : 3;
    return std::span<const std::int16_t>(row_->columns).subspan(from, 8 - from);
  }
  // The text of a text element or a kind-100 element; empty for every other kind.
  const std::string& text() const { return row_->text; }
  bool hasText() const { return IsTextKind(kind()); }
  const DrawingRow& row() const { return *row_; }

 private:
  const DrawingRow* row_;
};

// The rows of a drawing as ElementViews, for a range-based for.
class ElementRange {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ElementView;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(const DrawingRow* row) : row_(row) {}
    ElementView operator*() const { return ElementView(*row_); }
    Iterator& operator++() {
      ++row_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++row_;
      return before;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const DrawingRow* row_ = nullptr;
  };

  explicit ElementRange(const std::vector<DrawingRow>& rows) : rows_(&rows) {}
  Iterator begin() const { return Iterator(rows_->data()); }
  Iterator end() const { return Iterator(rows_->data() + rows_->size()); }
  std::size_t size() const { return rows_->size(); }

 private:
  const std::vector<DrawingRow>* rows_;
};

struct Drawing {
  std::string file;  // the path that was opened, or the name given to bytes read from memory
  DrawingHeader header;
  std::vector<DrawingRow> rows;  // rows[i] is row i + 1; none for a count below 1
  // Whether the file holds what the load read: the number of records the load read that
  // the file lacks or holds only in part (read as LoadDrawing reads them, their missing
  // bytes 0), and the whole 16-byte records the file holds, header included. A file of no
  // bytes is the empty drawing (as LoadDrawing creates it): no record is missing there.
  // They describe the file read, not the drawing: == and sameContent do not compare them,
  // and the writer does not use them.
  std::int32_t recordsNotInFile = 0;
  std::int64_t fileRecords = 0;

  // Element I (0-based: row I + 1) in the drawing's terms; std::out_of_range past the rows.
  ElementView element(std::size_t i) const { return ElementView(rows.at(i)); }
  // Every element in the drawing's terms, in row order: for (ElementView e : d.elements()).
  ElementRange elements() const { return ElementRange(rows); }

  // The same file name, header values and rows.
  bool operator==(const Drawing& other) const { return file == other.file && sameContent(other); }

  // Equal header values and rows; the file names may differ.
  bool sameContent(const Drawing& other) const {
    return header == other.header && rows == other.rows;
  }
};

}  // namespace piclib
