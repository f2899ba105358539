#include "pictures/svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "piclib/picture_format.h"
#include "pictures/drawn_shape.h"
#include "pictures/xml_text.h"
#include "toolkit/escape.h"

namespace pictures {
namespace {

// The groups of a picture, drawn in this order: differences over same elements, the dashes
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
    {"same", "#a0a0a0", ""},
    {"removed", "#d00000", ""},
    {"new", "#00a000", ""},
    {"old", "#d00000", " stroke-dasharray=\"6 4\" font-style=\"italic\""},
    {"added", "#00a000", ""},
}};

const LookStyle& StyleOf(Look look) {
  return kLookStyles[static_cast<int>(look)];
}

// One element to draw and what its title says about it.
struct Item {
  const piclib::DrawingRow* row = nullptr;
  bool fromOld = false;                            // OLD's element: moved by the offset
  std::int32_t oldRow = 0;                         // 0 where OLD is not concerned
  std::int32_t newRow = 0;                         // 0 where NEW is not concerned
  const engine::Difference* difference = nullptr;  // for a changed pair
};

struct Scene {
  std::array<std::vector<Item>, kLooks> items;
  engine::Offset offset;
  YDirection y = YDirection::kUp;
};

// The drawing area: its viewBox in drawing units and its size in pixels.
struct Layout {
  std::int64_t viewX = 0;
  std::int64_t viewY = 0;
  std::int64_t viewWidth = 1;
  std::int64_t viewHeight = 1;
  long width = 1;
  long height = 1;
  double markerRadius = 1;  // drawing units
  double fontSize = 1;      // drawing units
};

constexpr double kMaxAreaWidth = 800;  // pixels
constexpr double kMaxAreaHeight = 600;
constexpr double kMarkerPixels = 3;
constexpr double kFontPixels = 12;
constexpr int kLegendHeight = 44;
constexpr long kMinPictureWidth = 640;
constexpr std::size_t kLongestTextEstimate = 60;  // characters counted into the bounds

using piclib::IsTextKind;
using toolkit::AppendNumber;

std::int16_t KindOf(const piclib::DrawingRow& row) {
  return piclib::ElementKind(row.columns[2]);
}

bool DrawnAsText(const piclib::DrawingRow& row) {
  return DrawnShapeOf(row) == DrawnShape::kText;
}

void AppendReal(std::string& out, double value) {
  std::array<char, 32> digits{};
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                              std::chars_format::general, 5);
  out.append(digits.data(), result.ptr);
}

void AppendAttribute(std::string& out, std::string_view name, std::int64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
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

struct Bounds {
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
  double Extent() const { return std::max(maxX - minX, maxY - minY); }
};

double Margin(double extent) {
  return std::max(std::ceil(extent / 20), 1.0);
}

double PixelsPerUnit(double viewWidth, double viewHeight) {
  return std::min(kMaxAreaWidth / viewWidth, kMaxAreaHeight / viewHeight);
}

// Fits the view to every drawn point, then widens it by an estimate of the texts' boxes at
// the font size that the points alone give, and adds a margin of a twentieth of the extent.
Layout LayOut(const Scene& scene) {
  Bounds bounds;
  for (const auto& items : scene.items) {
    for (const Item& item : items) {
      Point first = PointOf(scene, item, 0, 1);
      bounds.Add(static_cast<double>(first.x), static_cast<double>(first.y));
      if (DrawnShapeOf(*item.row) == DrawnShape::kSegment) {
        Point second = PointOf(scene, item, 3, 4);
        bounds.Add(static_cast<double>(second.x), static_cast<double>(second.y));
      }
    }
  }
  if (!bounds.any) bounds.Add(0, 0);
  double extent = bounds.Extent();
  double side = extent + 2 * Margin(extent);
  Layout layout;
  layout.fontSize = kFontPixels / PixelsPerUnit(side, side);
  for (const auto& items : scene.items) {
    for (const Item& item : items) {
      if (!DrawnAsText(*item.row)) continue;
      Point first = PointOf(scene, item, 0, 1);
      double length =
          static_cast<double>(std::min(ShownLength(item.row->text), kLongestTextEstimate));
      bounds.Add(static_cast<double>(first.x) + length * 0.6 * layout.fontSize,
                 static_cast<double>(first.y) - layout.fontSize);
    }
  }
  double margin = Margin(bounds.Extent());
  layout.viewX = static_cast<std::int64_t>(std::floor(bounds.minX - margin));
  layout.viewY = static_cast<std::int64_t>(std::floor(bounds.minY - margin));
  layout.viewWidth = static_cast<std::int64_t>(std::ceil(bounds.maxX + margin)) - layout.viewX;
  layout.viewHeight = static_cast<std::int64_t>(std::ceil(bounds.maxY + margin)) - layout.viewY;
  double scale =
      PixelsPerUnit(static_cast<double>(layout.viewWidth), static_cast<double>(layout.viewHeight));
  layout.width = std::max(1L, std::lround(static_cast<double>(layout.viewWidth) * scale));
  layout.height = std::max(1L, std::lround(static_cast<double>(layout.viewHeight) * scale));
  layout.markerRadius = kMarkerPixels / scale;
  return layout;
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
    out += " vector-effect=\"non-scaling-stroke\">";
    AppendTitle(out, scene, look, item);
    out += "</line>\n";
  } else if (DrawnAsText(*item.row)) {
    out += "<text";
    AppendAttribute(out, "x", first.x);
    AppendAttribute(out, "y", first.y);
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
    if (look == Look::kOld) out += " fill=\"none\" vector-effect=\"non-scaling-stroke\"";
    out += '>';
    AppendTitle(out, scene, look, item);
    out += "</circle>\n";
  }
}

// A key of the legend, with what it means as its title: a short stroke in the colour and
// dashes of LOOK, then LABEL and COUNT.
void AppendKey(std::string& out, long x, Look look, std::string_view label, std::int64_t count,
               std::string_view meaning) {
  const LookStyle& style = StyleOf(look);
  out += "<g><title>";
  out += meaning;
  out += "</title><line";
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

// The picture around the scene: the outer <svg> with the legend (LEGEND writes its lines),
// then the framed drawing area with every group.
template <typename LegendWriter>
void AppendPicture(std::string& out, const Scene& scene, SvgForm form, std::string_view title,
                   LegendWriter legend) {
  Layout layout = LayOut(scene);
  long width = std::max(layout.width, kMinPictureWidth);
  long height = layout.height + kLegendHeight;
  if (form == SvgForm::kFile) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  AppendAttribute(out, "width", width);
  AppendAttribute(out, "height", height);
  out += " viewBox=\"0 0 ";
  AppendNumber(out, width);
  out += ' ';
  AppendNumber(out, height);
  out += "\" font-family=\"sans-serif\" font-size=\"13\">\n<title>";
  out += title;
  out += "</title>\n<rect";
  AppendAttribute(out, "width", width);
  AppendAttribute(out, "height", height);
  out += " fill=\"#ffffff\"/>\n";
  out += "<g class=\"legend\">\n";
  legend(out);
  out += "</g>\n";
  // Half-pixel corners put the one-pixel frame on whole pixels.
  out += "<rect x=\"0.5\" y=\"";
  AppendNumber(out, kLegendHeight);
  out += ".5\"";
  AppendAttribute(out, "width", layout.width - 1);
  AppendAttribute(out, "height", layout.height - 1);
  out += " fill=\"none\" stroke=\"#999999\" shape-rendering=\"crispEdges\"/>\n<svg x=\"0\"";
  AppendAttribute(out, "y", kLegendHeight);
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
  out += "\" stroke-width=\"1.5\" stroke-linecap=\"round\" style=\"white-space:pre\">\n";
  for (int look = 0; look < kLooks; ++look) {
    const auto& items = scene.items[look];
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
    out += ">\n";
    for (const Item& item : items) AppendItem(out, scene, layout, static_cast<Look>(look), item);
    out += "</g>\n";
  }
  out += "</g>\n</svg>\n</svg>";
  if (form == SvgForm::kFile) out += '\n';
}

const piclib::DrawingRow& RowOf(const piclib::Drawing& drawing, std::int32_t row) {
  return drawing.rows.at(static_cast<std::size_t>(row) - 1);
}

}  // namespace

void AppendDrawingSvg(std::string& out, const piclib::Drawing& drawing,
                      const PictureOptions& options) {
  Scene scene;
  scene.y = options.y;
  auto& items = scene.items[static_cast<int>(Look::kPlain)];
  items.reserve(drawing.rows.size());
  for (std::size_t i = 0; i < drawing.rows.size(); ++i) {
    items.push_back(Item{&drawing.rows[i], false, 0, static_cast<std::int32_t>(i + 1), nullptr});
  }
  std::string title;
  AppendXmlText(title, drawing.file);
  AppendPicture(out, scene, options.form, title, [&](std::string& legend) {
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
                         const PictureOptions& options) {
  Scene scene;
  scene.y = options.y;
  scene.offset = diff.offset;
  auto add = [&](Look look, bool fromOld, const engine::Difference& d) {
    const piclib::Drawing& drawing = fromOld ? oldDrawing : newDrawing;
    const piclib::DrawingRow& row = RowOf(drawing, fromOld ? d.oldRow : d.newRow);
    scene.items[static_cast<int>(look)].push_back(Item{&row, fromOld, d.oldRow, d.newRow, &d});
  };
  for (const engine::Difference& d : diff.same) add(Look::kSame, false, d);
  for (const engine::Difference& d : diff.differences) {
    switch (d.change) {
      case engine::Change::kSame:
        add(Look::kSame, false, d);
        break;
      case engine::Change::kRemoved:
        add(Look::kRemoved, true, d);
        break;
      case engine::Change::kAdded:
        add(Look::kAdded, false, d);
        break;
      case engine::Change::kChanged:
        add(Look::kOld, true, d);
        add(Look::kNew, false, d);
        break;
    }
  }
  std::string oldName;
  std::string newName;
  AppendXmlText(oldName, oldDrawing.file);
  AppendXmlText(newName, newDrawing.file);
  std::string title = oldName + " against " + newName;
  AppendPicture(out, scene, options.form, title, [&](std::string& legend) {
    legend += "<text x=\"4\" y=\"17\">old ";
    legend += oldName;
    legend += ", new ";
    legend += newName;
    legend += " (";
    legend += YWords(options.y);
    legend += ")</text>\n";
    AppendKey(legend, 4, Look::kSame, "same", diff.counts.same,
              "elements found in both drawings (drawn as NEW has them)");
    AppendKey(legend, 124, Look::kOld, "changed", diff.counts.changed,
              "pairs of elements that differ: OLD's red and dashed, NEW's green");
    AppendKey(legend, 264, Look::kRemoved, "removed", diff.counts.removed,
              "elements of OLD that NEW does not have");
    AppendKey(legend, 384, Look::kAdded, "added", diff.counts.added,
              "elements of NEW that OLD does not have");
    legend +=
        "<text x=\"504\" y=\"36\"><title>added to OLD&#39;s coordinates before comparing; "
        "OLD is drawn moved by it</title>offset (";
    AppendNumber(legend, diff.offset.x);
    legend += ", ";
    AppendNumber(legend, diff.offset.y);
    legend += ")</text>\n";
  });
}

}  // namespace pictures
