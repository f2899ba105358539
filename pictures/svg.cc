#include "pictures/svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/flat_map.h"
#include "piclib/picture_format.h"
#include "pictures/drawn_shape.h"
#include "pictures/xml_text.h"
#include "toolkit/escape.h"

namespace pictures {
namespace {

// The groups of an area, drawn in this order: differences over same elements, the dashes
// of a changed pair's old element over its new one, added elements over removed ones.
enum class Look : std::uint8_t { kPlain, kSame, kRemoved, kNew, kOld, kAdded };
constexpr int kLooks = 6;

struct LookStyle {
  const char* name;
  const char* colour;
  const char* extra;  // attributes of the group beyond the colour
};
constexpr std::array<LookStyle, kLooks> kLookStyles = {{
    {"element", "#303030", ""},
    {"same", "#c4c4c4", ""},
    {"removed", "#d00000", ""},
    {"new", "#00a000", ""},
    {"old", "#d00000", " font-style=\"italic\""},  // and dashes of 6 and 4 pixels
    {"added", "#00a000", ""},
}};

const LookStyle& StyleOf(Look look) {
  return kLookStyles[static_cast<int>(look)];
}

// The highlight of a difference: its class and colour.
struct HighlightStyle {
  const char* name;
  const char* colour;
};
HighlightStyle HighlightOf(engine::Change change) {
  switch (change) {
    case engine::Change::kRemoved:
      return {"removed", "#d00000"};
    case engine::Change::kAdded:
      return {"added", "#00a000"};
    default:
      return {"changed", "#1060e0"};
  }
}

// One element to draw and what its title says about it.
struct Item {
  const piclib::DrawingRow* row = nullptr;
  bool fromOld = false;                            // OLD's element: moved by the offset
  std::int32_t oldRow = 0;                         // 0 where OLD is not concerned
  std::int32_t newRow = 0;                         // 0 where NEW is not concerned
  const engine::Difference* difference = nullptr;  // for a changed pair
  std::int32_t change = -1;  // the index of its difference; -1 for a same element
  double lift = 0;           // a difference's text: how far it is set above its first point
};

// One drawing area: the overlay's only one, or a half of side by side.
struct Area {
  std::array<std::vector<Item>, kLooks> items;
};

struct Scene {
  std::vector<Area> areas;
  std::vector<const engine::Difference*> changes;  // the differences, in number order
  engine::Offset offset;
  YDirection y = YDirection::kUp;
};

struct Box {
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Add(double x, double y) {
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  void Add(const Box& other) {
    if (!other.any) return;
    Add(other.minX, other.minY);
    Add(other.maxX, other.maxY);
  }
  double Extent() const { return std::max(maxX - minX, maxY - minY); }
  bool Overlaps(const Box& other) const {
    return minX < other.maxX && other.minX < maxX && minY < other.maxY && other.minY < maxY;
  }
};

// The drawing area: its viewBox in drawing units and its size in pixels.
struct Layout {
  std::int64_t viewX = 0;
  std::int64_t viewY = 0;
  std::int64_t viewWidth = 1;
  std::int64_t viewHeight = 1;
  long width = 1;
  long height = 1;
  double scale = 1;             // pixels per drawing unit
  double markerRadius = 1;      // drawing units
  double fontSize = 1;          // drawing units
  std::vector<Box> highlights;  // per difference, in drawing units
  bool strokesInUnits = false;  // PictureOptions::strokesInUnits
};

// Appends the width of a stroke of PIXELS on screen: kept at any zoom, or in the area's units
// at the picture's own size for a renderer that does not keep it.
void AppendStrokeWidth(std::string& out, const Layout& layout, double pixels) {
  out += " stroke-width=\"";
  toolkit::AppendReal(out, layout.strokesInUnits ? pixels / layout.scale : pixels);
  out += layout.strokesInUnits ? "\"" : "\" vector-effect=\"non-scaling-stroke\"";
}

// Appends dashes of DASH and GAP pixels on screen, in the manner of AppendStrokeWidth.
void AppendDashes(std::string& out, const Layout& layout, double dash, double gap) {
  const double unit = layout.strokesInUnits ? 1 / layout.scale : 1;
  out += " stroke-dasharray=\"";
  toolkit::AppendReal(out, dash * unit);
  out += ' ';
  toolkit::AppendReal(out, gap * unit);
  out += '"';
}

constexpr double kAreaWidth = 800;  // pixels, for up to kBusy elements drawn
constexpr double kAreaHeight = 600;
constexpr double kHalfWidth = 560;  // an area of side by side
constexpr double kBusy = 200;       // elements drawn before the area grows
constexpr double kMostGrowth = 2;
constexpr double kMarkerPixels = 3;
constexpr double kLargestFont = 13;  // pixels
constexpr double kSmallestFont = 7;
// The share of the area that the texts' boxes may cover before their size goes down.
constexpr double kTextShare = 0.04;
constexpr double kCharWidth = 0.6;  // of the font size: monospace advance
// A text's box, of the font size, as browsers measure a line of monospace text.
constexpr double kTextAscent = 1.05;
constexpr double kTextDescent = 0.35;
constexpr double kLineStep = 1.5;  // a lifted text's step, of the font size
constexpr int kMostLifts = 12;
constexpr double kHighlightFloor = 16;  // pixels, the smallest side of a highlight
constexpr double kHighlightPad = 4;
constexpr double kBadgeHeight = 14;
constexpr double kBadgeFont = 11;
constexpr int kLegendHeight = 44;
constexpr int kCaptionHeight = 18;  // side by side: the line naming each area
constexpr int kAreaGap = 12;
constexpr long kMinPictureWidth = 640;
constexpr std::size_t kLongestTextEstimate = 60;  // characters counted into the bounds

using piclib::IsTextKind;
using toolkit::AppendNumber;
using toolkit::AppendReal;

std::int16_t KindOf(const piclib::DrawingRow& row) {
  return piclib::ElementKind(row.columns[2]);
}

bool DrawnAsText(const piclib::DrawingRow& row) {
  return DrawnShapeOf(row) == DrawnShape::kText;
}

void AppendAttribute(std::string& out, std::string_view name, std::int64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

void AppendRealAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendReal(out, value);
  out += '"';
}

struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// The picture's coordinates of a point given by two columns of ITEM's row.
Point PointOf(const Scene& scene, const Item& item, int xColumn, int yColumn) {
  Point p{item.row->columns[xColumn], item.row->columns[yColumn]};
  if (item.fromOld) {
    p.x += scene.offset.x;
    p.y += scene.offset.y;
  }
  if (scene.y == YDirection::kUp) p.y = -p.y;
  return p;
}

// Characters the text shows as (a byte outside printable ASCII shows as four).
std::size_t ShownLength(const std::string& text) {
  std::size_t length = 0;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    length += (byte < 0x20 || byte > 0x7E) ? 4 : 1;
  }
  return length;
}

// The characters a text's box is reckoned with; a longer text is drawn at its own width.
std::size_t EstimatedLength(const Item& item) {
  return std::min(ShownLength(item.row->text), kLongestTextEstimate);
}

bool FitsEstimate(const Item& item) {
  return ShownLength(item.row->text) <= kLongestTextEstimate;
}

// The box of a text drawn at its first point, lifted by ITEM.lift.
Box TextBox(const Scene& scene, const Item& item, double fontSize) {
  Point first = PointOf(scene, item, 0, 1);
  double x = static_cast<double>(first.x);
  double y = static_cast<double>(first.y) - item.lift;
  Box box;
  box.Add(x, y - kTextAscent * fontSize);
  box.Add(x + static_cast<double>(EstimatedLength(item)) * kCharWidth * fontSize,
          y + kTextDescent * fontSize);
  return box;
}

// What an item covers: its points, and for a text its box.
Box ItemBox(const Scene& scene, const Item& item, double fontSize) {
  Box box;
  Point first = PointOf(scene, item, 0, 1);
  box.Add(static_cast<double>(first.x), static_cast<double>(first.y));
  if (DrawnShapeOf(*item.row) == DrawnShape::kSegment) {
    Point second = PointOf(scene, item, 3, 4);
    box.Add(static_cast<double>(second.x), static_cast<double>(second.y));
  } else if (DrawnAsText(*item.row)) {
    box.Add(TextBox(scene, item, fontSize));
  }
  return box;
}

double Margin(double extent) {
  return std::max(std::ceil(extent / 20), 1.0);
}

double PixelsPerUnit(double viewWidth, double viewHeight, double areaWidth, double areaHeight) {
  return std::min(areaWidth / viewWidth, areaHeight / viewHeight);
}

// Sets the texts of the differences apart: in number order, new sides first, each text that
// would cover one set before it is lifted line by line until it is free, kMostLifts lines at
// most. A grid of cells a few characters wide and a line high finds the texts near a box, so
// that the cost grows with the number of texts, not with its square.
void SetTextsApart(const Scene& scene, Area& area, double fontSize) {
  std::vector<Item*> texts;
  for (Look look : {Look::kAdded, Look::kNew, Look::kRemoved, Look::kOld}) {
    for (Item& item : area.items[static_cast<int>(look)]) {
      if (DrawnAsText(*item.row)) texts.push_back(&item);
    }
  }
  std::stable_sort(texts.begin(), texts.end(),
                   [](const Item* a, const Item* b) { return a->change < b->change; });
  const double cellWidth = 8 * fontSize;
  const double cellHeight = kLineStep * fontSize;
  // A cell's number in the flat map, by its column and row packed; the boxes of cell n in
  // boxes[n].
  engine::FlatMap<std::uint64_t, std::int32_t> cells(texts.size() * 2);
  std::vector<std::vector<Box>> boxes;
  auto cellsOf = [&](const Box& box, auto visit) {
    const auto x0 = static_cast<std::int32_t>(std::floor(box.minX / cellWidth));
    const auto x1 = static_cast<std::int32_t>(std::floor(box.maxX / cellWidth));
    const auto y0 = static_cast<std::int32_t>(std::floor(box.minY / cellHeight));
    const auto y1 = static_cast<std::int32_t>(std::floor(box.maxY / cellHeight));
    for (std::int32_t cy = y0; cy <= y1; ++cy) {
      for (std::int32_t cx = x0; cx <= x1; ++cx) {
        visit(static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32 |
              static_cast<std::uint32_t>(cy));
      }
    }
  };
  for (Item* item : texts) {
    for (int lifts = 0;; ++lifts) {
      item->lift = lifts * cellHeight;
      Box box = TextBox(scene, *item, fontSize);
      bool free = true;
      cellsOf(box, [&](std::uint64_t cell) {
        if (!free) return;
        const std::int32_t* found = cells.Find(cell);
        if (found == nullptr) return;
        for (const Box& placed : boxes[static_cast<std::size_t>(*found)]) {
          free = free && !placed.Overlaps(box);
        }
      });
      if (free) {
        cellsOf(box, [&](std::uint64_t cell) {
          const auto [at, added] = cells.Insert(cell, static_cast<std::int32_t>(boxes.size()));
          if (added) boxes.emplace_back();
          boxes[static_cast<std::size_t>(at)].push_back(box);
        });
        break;
      }
      // Where the texts crowd so that none of the lines above is free, the text stays at its
      // point and out of the grid, which so holds only boxes apart from each other: a few
      // per cell, whatever the number of texts.
      if (lifts == kMostLifts) {
        item->lift = 0;
        break;
      }
    }
  }
}

// Fits the view to the points BOUNDS, the texts' boxes at FONTPIXELS at the scale SCALE (a
// guess), with the differences' texts set apart when SETAPART says so, and the highlights
// with their badges, and adds a margin of a twentieth of the extent.
Layout FitView(Scene& scene, Box bounds, double fontPixels, double scale, double areaWidth,
               double areaHeight, bool setApart) {
  Layout layout;
  layout.fontSize = fontPixels / scale;
  if (setApart) {
    for (Area& area : scene.areas) SetTextsApart(scene, area, layout.fontSize);
  }
  std::vector<Box> changes(scene.changes.size());
  for (const Area& area : scene.areas) {
    for (const auto& items : area.items) {
      for (const Item& item : items) {
        Box box = ItemBox(scene, item, layout.fontSize);
        bounds.Add(box);
        if (item.change >= 0) changes[static_cast<std::size_t>(item.change)].Add(box);
      }
    }
  }
  // Room for the highlights and their badges.
  const double room = (kHighlightFloor + kBadgeHeight) / scale;
  for (const Box& box : changes) {
    bounds.Add(box.minX - room, box.minY - room);
    bounds.Add(box.maxX + room, box.maxY + room);
  }
  double margin = Margin(bounds.Extent());
  layout.viewX = static_cast<std::int64_t>(std::floor(bounds.minX - margin));
  layout.viewY = static_cast<std::int64_t>(std::floor(bounds.minY - margin));
  layout.viewWidth = static_cast<std::int64_t>(std::ceil(bounds.maxX + margin)) - layout.viewX;
  layout.viewHeight = static_cast<std::int64_t>(std::ceil(bounds.maxY + margin)) - layout.viewY;
  layout.scale = PixelsPerUnit(static_cast<double>(layout.viewWidth),
                               static_cast<double>(layout.viewHeight), areaWidth, areaHeight);
  layout.width = std::max(1L, std::lround(static_cast<double>(layout.viewWidth) * layout.scale));
  layout.height = std::max(1L, std::lround(static_cast<double>(layout.viewHeight) * layout.scale));
  layout.markerRadius = kMarkerPixels / layout.scale;
  // Each highlight: its difference's box with a pad, at least kHighlightFloor pixels a side.
  const double pad = kHighlightPad / layout.scale;
  const double floor = kHighlightFloor / layout.scale;
  for (Box& box : changes) {
    box.minX -= pad;
    box.minY -= pad;
    box.maxX += pad;
    box.maxY += pad;
    for (auto [low, high] : {std::pair{&box.minX, &box.maxX}, std::pair{&box.minY, &box.maxY}}) {
      if (*high - *low < floor) {
        double middle = (*low + *high) / 2;
        *low = middle - floor / 2;
        *high = middle + floor / 2;
      }
    }
  }
  layout.highlights = std::move(changes);
  return layout;
}

// The layout of SCENE in areas of AREAWIDTH by AREAHEIGHT pixels, grown for a busy drawing.
// The font's size in pixels follows from the number of characters the texts show; the view
// is fitted twice, the second time at the scale the first found (without the texts set
// apart, whose lines change the view little), so that the texts come out at that size on
// screen.
Layout LayOut(Scene& scene, double areaWidth, double areaHeight) {
  Box bounds;
  std::size_t drawn = 0;
  std::size_t characters = 0;
  for (const Area& area : scene.areas) {
    for (const auto& items : area.items) {
      for (const Item& item : items) {
        bounds.Add(ItemBox(scene, item, 0));
        ++drawn;
        if (DrawnAsText(*item.row)) characters += std::max<std::size_t>(1, EstimatedLength(item));
      }
    }
  }
  if (!bounds.any) bounds.Add(0, 0);
  const auto areas = static_cast<double>(scene.areas.size());
  const double growth =
      std::clamp(std::sqrt(static_cast<double>(drawn) / areas / kBusy), 1.0, kMostGrowth);
  areaWidth *= growth;
  areaHeight *= growth;
  double fontPixels = kLargestFont;
  if (characters > 0) {
    // Each character's box is about kCharWidth by 1.2 of the font size.
    double perCharacter = kTextShare * areaWidth * areaHeight * areas /
                          (static_cast<double>(characters) * kCharWidth * 1.2);
    fontPixels = std::clamp(std::sqrt(perCharacter), kSmallestFont, kLargestFont);
  }
  double extent = bounds.Extent();
  double side = extent + 2 * Margin(extent);
  double scale = PixelsPerUnit(side, side, areaWidth, areaHeight);
  scale = FitView(scene, bounds, fontPixels, scale, areaWidth, areaHeight, false).scale;
  return FitView(scene, bounds, fontPixels, scale, areaWidth, areaHeight, true);
}

void AppendColumns(std::string& out, const piclib::DrawingRow& row) {
  out += "kind ";
  AppendNumber(out, KindOf(row));
  out += ", columns";
  for (int column = 0; column < 8; ++column) {
    out += ' ';
    AppendNumber(out, row.columns[column]);
  }
  if (!row.text.empty() || IsTextKind(KindOf(row))) {
    out += ", text \"";
    AppendXmlText(out, row.text);
    out += '"';
  }
}

void AppendChangedColumns(std::string& out, const engine::Difference& difference) {
  if (difference.changedColumns.empty() && !difference.textChanged) return;
  out += ", differs in";
  if (!difference.changedColumns.empty()) out += " columns";
  for (int column : difference.changedColumns) {
    out += ' ';
    AppendNumber(out, column);
  }
  if (difference.textChanged) out += difference.changedColumns.empty() ? " text" : " and text";
}

void AppendTitle(std::string& out, const Scene& scene, Look look, const Item& item) {
  out += "<title>";
  switch (look) {
    case Look::kPlain:
      out += "row ";
      AppendNumber(out, item.newRow);
      break;
    case Look::kSame:
      out += "same: old row ";
      AppendNumber(out, item.oldRow);
      out += ", new row ";
      AppendNumber(out, item.newRow);
      break;
    case Look::kRemoved:
      out += "removed: old row ";
      AppendNumber(out, item.oldRow);
      break;
    case Look::kAdded:
      out += "added: new row ";
      AppendNumber(out, item.newRow);
      break;
    case Look::kOld:
    case Look::kNew:
      out += look == Look::kOld ? "changed: old row " : "changed: new row ";
      AppendNumber(out, look == Look::kOld ? item.oldRow : item.newRow);
      out += look == Look::kOld ? " (new row " : " (old row ";
      AppendNumber(out, look == Look::kOld ? item.newRow : item.oldRow);
      out += ')';
      if (item.difference != nullptr) AppendChangedColumns(out, *item.difference);
      break;
  }
  out += "; ";
  AppendColumns(out, *item.row);
  if (item.fromOld && (scene.offset.x != 0 || scene.offset.y != 0)) {
    out += "; drawn moved by (";
    AppendNumber(out, scene.offset.x);
    out += ", ";
    AppendNumber(out, scene.offset.y);
    out += ')';
  }
  out += "</title>";
}

void AppendItem(std::string& out, const Scene& scene, const Layout& layout, Look look,
                const Item& item) {
  Point first = PointOf(scene, item, 0, 1);
  if (DrawnShapeOf(*item.row) == DrawnShape::kSegment) {
    Point second = PointOf(scene, item, 3, 4);
    out += "<line";
    AppendAttribute(out, "x1", first.x);
    AppendAttribute(out, "y1", first.y);
    AppendAttribute(out, "x2", second.x);
    AppendAttribute(out, "y2", second.y);
    if (!layout.strokesInUnits) out += " vector-effect=\"non-scaling-stroke\"";
    out += '>';
    AppendTitle(out, scene, look, item);
    out += "</line>\n";
  } else if (DrawnAsText(*item.row)) {
    out += "<text";
    AppendAttribute(out, "x", first.x);
    if (item.lift == 0) {
      AppendAttribute(out, "y", first.y);
    } else {
      AppendRealAttribute(out, "y", static_cast<double>(first.y) - item.lift);
    }
    // A difference's text at the width its box was reckoned with, so that none covers another.
    if (item.change >= 0 && FitsEstimate(item)) {
      AppendRealAttribute(
          out, "textLength",
          static_cast<double>(EstimatedLength(item)) * kCharWidth * layout.fontSize);
      out += " lengthAdjust=\"spacingAndGlyphs\"";
    }
    out += " stroke=\"none\">";
    AppendTitle(out, scene, look, item);
    AppendXmlText(out, item.row->text);
    out += "</text>\n";
  } else {
    out += "<circle";
    AppendAttribute(out, "cx", first.x);
    AppendAttribute(out, "cy", first.y);
    out += " r=\"";
    AppendReal(out, layout.markerRadius);
    out += '"';
    if (look == Look::kOld) {
      out += " fill=\"none\"";
      if (!layout.strokesInUnits) out += " vector-effect=\"non-scaling-stroke\"";
    }
    out += '>';
    AppendTitle(out, scene, look, item);
    out += "</circle>\n";
  }
}

// A thin line of a text's marks: solid, or dotted for a DOTTED one.
void AppendLine(std::string& out, const Layout& layout, double x1, double y1, double x2, double y2,
                const char* colour, bool dotted) {
  out += "<line";
  AppendRealAttribute(out, "x1", x1);
  AppendRealAttribute(out, "y1", y1);
  AppendRealAttribute(out, "x2", x2);
  AppendRealAttribute(out, "y2", y2);
  out += " stroke=\"";
  out += colour;
  out += '"';
  if (dotted) {
    AppendDashes(out, layout, 2, 2);
  } else {
    out += " stroke-dasharray=\"none\"";
  }
  AppendStrokeWidth(out, layout, 1);
  out += "/>\n";
}

// The marks of the differences' texts: a line through OLD's text of a changed pair, and a
// leader from a lifted text down to its first point.
void AppendTextMarks(std::string& out, const Scene& scene, const Area& area, const Layout& layout) {
  std::string marks;
  for (int look = 0; look < kLooks; ++look) {
    for (const Item& item : area.items[look]) {
      if (item.change < 0 || !DrawnAsText(*item.row)) continue;
      const char* colour = kLookStyles[look].colour;
      Point first = PointOf(scene, item, 0, 1);
      double x = static_cast<double>(first.x);
      double y = static_cast<double>(first.y) - item.lift;
      if (static_cast<Look>(look) == Look::kOld) {
        double width = static_cast<double>(EstimatedLength(item)) * kCharWidth * layout.fontSize;
        AppendLine(marks, layout, x, y - 0.3 * layout.fontSize, x + width,
                   y - 0.3 * layout.fontSize, colour, false);
      }
      if (item.lift > 0) {
        AppendLine(marks, layout, x, static_cast<double>(first.y), x,
                   y + kTextDescent * layout.fontSize, colour, true);
      }
    }
  }
  if (marks.empty()) return;
  out += "<g class=\"text-marks\">\n";
  out += marks;
  out += "</g>\n";
}

void AppendChangeId(std::string& out, const PictureOptions& options, int number) {
  out += options.idPrefix;
  out += "change-";
  AppendNumber(out, number);
}

// Each difference's highlight: a frame in its colour and a badge with its number, which
// links to the difference's zoomed view.
void AppendHighlights(std::string& out, const Scene& scene, const Layout& layout,
                      const PictureOptions& options) {
  if (scene.changes.empty()) return;
  out += "<g class=\"highlights\" fill=\"none\">\n";
  const double badgeHeight = kBadgeHeight / layout.scale;
  const double badgeFont = kBadgeFont / layout.scale;
  for (std::size_t i = 0; i < scene.changes.size(); ++i) {
    const engine::Difference& d = *scene.changes[i];
    const Box& box = layout.highlights[i];
    const HighlightStyle style = HighlightOf(d.change);
    const int number = options.firstNumber + static_cast<int>(i);
    std::string digits;
    AppendNumber(digits, number);
    out += "<g class=\"highlight ";
    out += style.name;
    out += "\"><title>";
    out += digits;
    out += ": ";
    out += style.name;
    if (d.oldRow != 0) {
      out += ", old row ";
      AppendNumber(out, d.oldRow);
    }
    if (d.newRow != 0) {
      out += ", new row ";
      AppendNumber(out, d.newRow);
    }
    out += "</title><rect";
    AppendRealAttribute(out, "x", box.minX);
    AppendRealAttribute(out, "y", box.minY);
    AppendRealAttribute(out, "width", box.maxX - box.minX);
    AppendRealAttribute(out, "height", box.maxY - box.minY);
    out += " stroke=\"";
    out += style.colour;
    out += '"';
    AppendStrokeWidth(out, layout, 2);
    out += "/><a href=\"#";
    AppendChangeId(out, options, number);
    out += "\"><rect";
    double badgeWidth = (static_cast<double>(digits.size()) * 0.62 * kBadgeFont + 6) / layout.scale;
    AppendRealAttribute(out, "x", box.minX);
    AppendRealAttribute(out, "y", box.minY - badgeHeight);
    AppendRealAttribute(out, "width", badgeWidth);
    AppendRealAttribute(out, "height", badgeHeight);
    out += " fill=\"";
    out += style.colour;
    out += "\" stroke=\"none\"/><text";
    AppendRealAttribute(out, "x", box.minX + badgeWidth / 2);
    AppendRealAttribute(out, "y", box.minY - badgeHeight * 0.25);
    AppendRealAttribute(out, "font-size", badgeFont);
    out +=
        " text-anchor=\"middle\" font-family=\"sans-serif\" font-weight=\"bold\" "
        "fill=\"#ffffff\" stroke=\"none\">";
    out += digits;
    out += "</text></a></g>\n";
  }
  out += "</g>\n";
}

// A key of the legend, with what it means as its title: a short stroke in the colour and
// dashes of LOOK (in the frame of its highlight, for a difference), then LABEL and COUNT.
void AppendKey(std::string& out, long x, Look look, std::string_view label, std::int64_t count,
               std::string_view meaning, const char* highlight) {
  const LookStyle& style = StyleOf(look);
  out += "<g><title>";
  out += meaning;
  out += "</title>";
  if (highlight != nullptr) {
    out += "<rect";
    AppendAttribute(out, "x", x - 3);
    AppendAttribute(out, "y", 25);
    AppendAttribute(out, "width", look == Look::kOld ? 42 : 22);
    AppendAttribute(out, "height", 14);
    out += " fill=\"none\" stroke=\"";
    out += highlight;
    out += "\" stroke-width=\"2\"/>";
  }
  out += "<line";
  AppendAttribute(out, "x1", x);
  AppendAttribute(out, "y1", 32);
  AppendAttribute(out, "x2", x + 16);
  AppendAttribute(out, "y2", 32);
  out += " stroke=\"";
  out += style.colour;
  out += "\" stroke-width=\"3\"";
  if (look == Look::kOld) out += " stroke-dasharray=\"4 2\"";
  out += "/>";
  if (look == Look::kOld) {
    // The new element of a changed pair beside the old one.
    out += "<line";
    AppendAttribute(out, "x1", x + 20);
    AppendAttribute(out, "y1", 32);
    AppendAttribute(out, "x2", x + 36);
    AppendAttribute(out, "y2", 32);
    out += " stroke=\"";
    out += StyleOf(Look::kNew).colour;
    out += "\" stroke-width=\"3\"/>";
    x += 20;
  }
  out += "<text";
  AppendAttribute(out, "x", x + 22);
  AppendAttribute(out, "y", 36);
  out += '>';
  out += label;
  out += ' ';
  AppendNumber(out, count);
  out += "</text></g>\n";
}

const char* YWords(YDirection y) {
  return y == YDirection::kUp ? "y up" : "y down";
}

// The picture's pixels that show a difference's highlight BOX zoomed: about three times the
// box, in the area's proportions, inside the area whose left edge is at LEFT.
ChangeView ViewOf(const Layout& layout, const Box& box, double left, double top) {
  const double aspect = static_cast<double>(layout.width) / static_cast<double>(layout.height);
  double boxWidth = (box.maxX - box.minX) * layout.scale;
  double boxHeight = (box.maxY - box.minY) * layout.scale;
  double width = std::max({boxWidth * 2, boxHeight * 2 * aspect, 240.0});
  width = std::min(width, static_cast<double>(layout.width));
  double height = width / aspect;
  double centreX =
      left + ((box.minX + box.maxX) / 2 - static_cast<double>(layout.viewX)) * layout.scale;
  double centreY =
      top + ((box.minY + box.maxY) / 2 - static_cast<double>(layout.viewY)) * layout.scale;
  ChangeView view;
  view.x = std::clamp(centreX - width / 2, left, left + static_cast<double>(layout.width) - width);
  view.y = std::clamp(centreY - height / 2, top, top + static_cast<double>(layout.height) - height);
  view.width = width;
  view.height = height;
  return view;
}

}  // namespace

void AppendViewBox(std::string& out, const ChangeView& view) {
  out += " viewBox=\"";
  AppendReal(out, view.x);
  out += ' ';
  AppendReal(out, view.y);
  out += ' ';
  AppendReal(out, view.width);
  out += ' ';
  AppendReal(out, view.height);
  out += '"';
}

namespace {

void AppendArea(std::string& out, const Scene& scene, const Area& area, const Layout& layout,
                const PictureOptions& options, long left, long top) {
  // Half-pixel corners put the one-pixel frame on whole pixels.
  out += "<rect x=\"";
  AppendNumber(out, left);
  out += ".5\" y=\"";
  AppendNumber(out, top);
  out += ".5\"";
  AppendAttribute(out, "width", layout.width - 1);
  AppendAttribute(out, "height", layout.height - 1);
  out += " fill=\"none\" stroke=\"#999999\" shape-rendering=\"crispEdges\"/>\n<svg";
  AppendAttribute(out, "x", left);
  AppendAttribute(out, "y", top);
  AppendAttribute(out, "width", layout.width);
  AppendAttribute(out, "height", layout.height);
  out += " viewBox=\"";
  AppendNumber(out, layout.viewX);
  out += ' ';
  AppendNumber(out, layout.viewY);
  out += ' ';
  AppendNumber(out, layout.viewWidth);
  out += ' ';
  AppendNumber(out, layout.viewHeight);
  out += "\" overflow=\"hidden\">\n<g font-family=\"monospace\" font-size=\"";
  AppendReal(out, layout.fontSize);
  // The elements' width, which each keeps at any zoom unless it is in units.
  out += "\" stroke-width=\"";
  AppendReal(out, layout.strokesInUnits ? 1.5 / layout.scale : 1.5);
  out += "\" stroke-linecap=\"round\" style=\"white-space:pre\">\n";
  for (int look = 0; look < kLooks; ++look) {
    const auto& items = area.items[look];
    if (items.empty()) continue;
    const LookStyle& style = kLookStyles[look];
    out += "<g class=\"";
    out += style.name;
    out += "\" fill=\"";
    out += style.colour;
    out += "\" stroke=\"";
    out += style.colour;
    out += '"';
    out += style.extra;
    if (static_cast<Look>(look) == Look::kOld) AppendDashes(out, layout, 6, 4);
    out += ">\n";
    for (const Item& item : items) AppendItem(out, scene, layout, static_cast<Look>(look), item);
    out += "</g>\n";
  }
  AppendTextMarks(out, scene, area, layout);
  AppendHighlights(out, scene, layout, options);
  out += "</g>\n</svg>\n";
}

// The picture around the scene: the outer <svg> with the legend (LEGEND writes its lines,
// given the left edge of each area), then each framed drawing area with every group.
template <typename LegendWriter>
void AppendPicture(std::string& out, Scene& scene, const PictureOptions& options,
                   std::string_view title, std::vector<ChangeView>* views, LegendWriter legend) {
  const bool sideBySide = scene.areas.size() == 2;
  Layout layout = LayOut(scene, sideBySide ? kHalfWidth : kAreaWidth, kAreaHeight);
  layout.strokesInUnits = options.strokesInUnits;
  const long areaStep = layout.width + kAreaGap;
  const long areasWidth = sideBySide ? layout.width + areaStep : layout.width;
  const long top = kLegendHeight + (sideBySide ? kCaptionHeight : 0);
  long width = std::max(areasWidth, kMinPictureWidth);
  long height = layout.height + top;
  if (options.form == SvgForm::kFile) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  if (!options.idPrefix.empty() || options.form == SvgForm::kInline) {
    out += " id=\"";
    out += options.idPrefix;
    out += sideBySide ? "side-by-side\"" : "picture\"";
  }
  AppendAttribute(out, "width", width);
  AppendAttribute(out, "height", height);
  out += " viewBox=\"0 0 ";
  AppendNumber(out, width);
  out += ' ';
  AppendNumber(out, height);
  out += "\" font-family=\"sans-serif\" font-size=\"13\">\n<title>";
  out += title;
  out += "</title>\n";
  // The zoomed view of each difference: where it is drawn (OLD's side for a removed one).
  std::vector<ChangeView> changeViews;
  for (std::size_t i = 0; i < scene.changes.size(); ++i) {
    const bool onLeft = !sideBySide || scene.changes[i]->change == engine::Change::kRemoved;
    ChangeView view =
        ViewOf(layout, layout.highlights[i], onLeft ? 0.0 : static_cast<double>(areaStep),
               static_cast<double>(top));
    view.number = options.firstNumber + static_cast<int>(i);
    changeViews.push_back(view);
  }
  if (options.form == SvgForm::kFile) {
    for (const ChangeView& view : changeViews) {
      out += "<view id=\"";
      AppendChangeId(out, options, view.number);
      out += '"';
      AppendViewBox(out, view);
      out += "/>\n";
    }
  }
  out += "<rect";
  AppendAttribute(out, "width", width);
  AppendAttribute(out, "height", height);
  out += " fill=\"#ffffff\"/>\n";
  out += "<g class=\"legend\">\n";
  legend(out, sideBySide ? areaStep : 0L);
  out += "</g>\n";
  for (std::size_t a = 0; a < scene.areas.size(); ++a) {
    AppendArea(out, scene, scene.areas[a], layout, options, static_cast<long>(a) * areaStep, top);
  }
  out += "</svg>";
  if (options.form == SvgForm::kFile) out += '\n';
  if (views != nullptr) *views = std::move(changeViews);
}

const piclib::DrawingRow& RowOf(const piclib::Drawing& drawing, std::int32_t row) {
  return drawing.rows.at(static_cast<std::size_t>(row) - 1);
}

}  // namespace

void AppendDrawingSvg(std::string& out, const piclib::Drawing& drawing,
                      const PictureOptions& options) {
  Scene scene;
  scene.y = options.y;
  scene.areas.resize(1);
  auto& items = scene.areas[0].items[static_cast<int>(Look::kPlain)];
  items.reserve(drawing.rows.size());
  for (std::size_t i = 0; i < drawing.rows.size(); ++i) {
    Item item;
    item.row = &drawing.rows[i];
    item.newRow = static_cast<std::int32_t>(i + 1);
    items.push_back(item);
  }
  std::string title;
  AppendXmlText(title, drawing.file);
  PictureOptions plain = options;
  plain.view = PictureView::kOverlay;
  AppendPicture(out, scene, plain, title, nullptr, [&](std::string& legend, long) {
    legend += "<text x=\"4\" y=\"17\">";
    legend += title;
    legend += ": ";
    AppendNumber(legend, static_cast<std::int64_t>(drawing.rows.size()));
    legend += drawing.rows.size() == 1 ? " element" : " elements";
    legend += " (";
    legend += YWords(options.y);
    legend += ")</text>\n";
  });
}

void AppendComparisonSvg(std::string& out, const piclib::Drawing& oldDrawing,
                         const piclib::Drawing& newDrawing, const engine::DiffResult& diff,
                         const PictureOptions& options, std::vector<ChangeView>* views) {
  Scene scene;
  scene.y = options.y;
  scene.offset = diff.offset;
  const bool sideBySide = options.view == PictureView::kSideBySide;
  scene.areas.resize(sideBySide ? 2 : 1);
  Area& oldArea = scene.areas.front();
  Area& newArea = scene.areas.back();
  auto add = [&](Area& area, Look look, bool fromOld, const engine::Difference& d,
                 std::int32_t change) {
    const piclib::Drawing& drawing = fromOld ? oldDrawing : newDrawing;
    const piclib::DrawingRow& row = RowOf(drawing, fromOld ? d.oldRow : d.newRow);
    Item item{&row, fromOld, d.oldRow, d.newRow, &d, change, 0};
    area.items[static_cast<int>(look)].push_back(item);
  };
  auto addSame = [&](const engine::Difference& d) {
    add(newArea, Look::kSame, false, d, -1);
    if (sideBySide) add(oldArea, Look::kSame, true, d, -1);
  };
  for (const engine::Difference& d : diff.same) addSame(d);
  for (const engine::Difference& d : diff.differences) {
    const auto change = static_cast<std::int32_t>(scene.changes.size());
    if (d.change != engine::Change::kSame) scene.changes.push_back(&d);
    switch (d.change) {
      case engine::Change::kSame:
        addSame(d);
        break;
      case engine::Change::kRemoved:
        add(oldArea, Look::kRemoved, true, d, change);
        break;
      case engine::Change::kAdded:
        add(newArea, Look::kAdded, false, d, change);
        break;
      case engine::Change::kChanged:
        add(oldArea, Look::kOld, true, d, change);
        add(newArea, Look::kNew, false, d, change);
        break;
    }
  }
  std::string oldName;
  std::string newName;
  AppendXmlText(oldName, oldDrawing.file);
  AppendXmlText(newName, newDrawing.file);
  std::string title = oldName + " against " + newName;
  AppendPicture(out, scene, options, title, views, [&](std::string& legend, long newLeft) {
    legend += "<text x=\"4\" y=\"17\">old ";
    legend += oldName;
    legend += ", new ";
    legend += newName;
    legend += " (";
    legend += YWords(options.y);
    legend += newLeft > 0 ? ", side by side" : "";
    legend += ")</text>\n";
    AppendKey(legend, 4, Look::kSame, "same", diff.counts.same,
              "elements found in both drawings (drawn faded, as NEW has them)", nullptr);
    AppendKey(legend, 124, Look::kOld, "changed", diff.counts.changed,
              "pairs of elements that differ: OLD's red and dashed, NEW's green, framed blue",
              HighlightOf(engine::Change::kChanged).colour);
    AppendKey(legend, 264, Look::kRemoved, "removed", diff.counts.removed,
              "elements of OLD that NEW does not have",
              HighlightOf(engine::Change::kRemoved).colour);
    AppendKey(legend, 384, Look::kAdded, "added", diff.counts.added,
              "elements of NEW that OLD does not have", HighlightOf(engine::Change::kAdded).colour);
    legend +=
        "<text x=\"504\" y=\"36\"><title>added to OLD&#39;s coordinates before comparing; "
        "OLD is drawn moved by it</title>offset (";
    AppendNumber(legend, diff.offset.x);
    legend += ", ";
    AppendNumber(legend, diff.offset.y);
    legend += ")</text>\n";
    if (newLeft > 0) {
      legend += "<text x=\"4\" y=\"58\" font-weight=\"bold\">old ";
      legend += oldName;
      legend += "</text>\n<text";
      AppendAttribute(legend, "x", newLeft + 4);
      legend += " y=\"58\" font-weight=\"bold\">new ";
      legend += newName;
      legend += "</text>\n";
    }
  });
}

}  // namespace pictures
