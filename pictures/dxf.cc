#include "pictures/dxf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "piclib/element_table.h"
#include "pictures/drawn_shape.h"
#include "pictures/dxf_text.h"
#include "toolkit/escape.h"

namespace pictures {
namespace {

using toolkit::AppendNumber;

// Release 12 holds at most 255 bytes on a line; readers with line buffers of their own
// (1024 bytes in some) would split a longer one into lines read as group codes.
constexpr std::size_t kTextLineBytes = 250;
constexpr std::string_view kApplication = "DRAWCMP";

// Colours of AutoCAD's colour index.
constexpr int kForeground = 7;  // black or white, whichever the background is not
constexpr int kGrey = 253;      // nearest #a0a0a0, the SVG's same elements
constexpr int kRed = 12;        // nearest #d00000, removed
constexpr int kGreen = 92;      // nearest #00a000, added

struct Layer {
  std::string name;
  int colour = kForeground;
  bool dashed = false;
};

// One element to write: its row, its layer, the move of its points, the rows it comes from.
struct Item {
  const piclib::DrawingRow* row = nullptr;
  std::size_t layer = 0;
  engine::Offset offset;
  std::array<std::int32_t, 2> rows{};
  std::size_t rowCount = 1;
};

struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

Point PointOf(const Item& item, int xColumn, int yColumn) {
  return {std::int64_t{item.row->columns[xColumn]} + item.offset.x,
          std::int64_t{item.row->columns[yColumn]} + item.offset.y};
}

// A group: its code right-aligned in three characters on one line, its value on the next.
void Group(std::string& out, int code, std::string_view value) {
  AppendNumber(out, code, 3);
  out += '\n';
  out += value;
  out += '\n';
}

void NumberGroup(std::string& out, int code, std::int64_t value) {
  AppendNumber(out, code, 3);
  out += '\n';
  AppendNumber(out, value);
  out += '\n';
}

void PointGroups(std::string& out, int code, const Point& point) {
  NumberGroup(out, code, point.x);
  NumberGroup(out, code + 10, point.y);
}

// The box of every drawn point and the sizes that follow from it.
struct Measures {
  Point low;
  Point high;
  std::int64_t textHeight = 1;
  std::int64_t markerSize = 1;
};

Measures Measure(const std::vector<Item>& items) {
  Measures m;
  bool any = false;
  auto add = [&](const Point& p) {
    if (!any) {
      m.low = m.high = p;
      any = true;
    }
    m.low = {std::min(m.low.x, p.x), std::min(m.low.y, p.y)};
    m.high = {std::max(m.high.x, p.x), std::max(m.high.y, p.y)};
  };
  for (const Item& item : items) {
    add(PointOf(item, 0, 1));
    if (DrawnShapeOf(*item.row) == DrawnShape::kSegment) add(PointOf(item, 3, 4));
  }
  const std::int64_t extent = std::max(m.high.x - m.low.x, m.high.y - m.low.y);
  m.textHeight = std::max<std::int64_t>(1, extent / 50);
  m.markerSize = std::max<std::int64_t>(1, extent / 100);
  return m;
}

void AppendHeader(std::string& out, const Measures& m) {
  Group(out, 0, "SECTION");
  Group(out, 2, "HEADER");
  Group(out, 9, "$ACADVER");
  Group(out, 1, "AC1009");
  // The file is plain ASCII (dxf_text.h); the code page is named for readers that want one.
  Group(out, 9, "$DWGCODEPAGE");
  Group(out, 3, "ANSI_1252");
  Group(out, 9, "$INSBASE");
  PointGroups(out, 10, {});
  Group(out, 9, "$EXTMIN");
  PointGroups(out, 10, m.low);
  Group(out, 9, "$EXTMAX");
  PointGroups(out, 10, m.high);
  // Points are drawn as circles of the marker size, as the SVG pictures draw them.
  Group(out, 9, "$PDMODE");
  NumberGroup(out, 70, 33);
  Group(out, 9, "$PDSIZE");
  NumberGroup(out, 40, m.markerSize);
  Group(out, 0, "ENDSEC");
}

void TableStart(std::string& out, std::string_view name, std::size_t entries) {
  Group(out, 0, "TABLE");
  Group(out, 2, name);
  NumberGroup(out, 70, static_cast<std::int64_t>(entries));
}

void AppendLineType(std::string& out, std::string_view name, std::string_view description,
                    const std::vector<std::int64_t>& pattern) {
  Group(out, 0, "LTYPE");
  Group(out, 2, name);
  NumberGroup(out, 70, 0);
  Group(out, 3, description);
  NumberGroup(out, 72, 'A');
  NumberGroup(out, 73, static_cast<std::int64_t>(pattern.size()));
  std::int64_t length = 0;
  for (std::int64_t part : pattern) length += part < 0 ? -part : part;
  NumberGroup(out, 40, length);
  for (std::int64_t part : pattern) NumberGroup(out, 49, part);
}

void AppendLayer(std::string& out, const Layer& layer) {
  Group(out, 0, "LAYER");
  Group(out, 2, layer.name);
  NumberGroup(out, 70, 0);
  NumberGroup(out, 62, layer.colour);
  Group(out, 6, layer.dashed ? "DASHED" : "CONTINUOUS");
}

void AppendTables(std::string& out, const std::vector<Layer>& layers, const Measures& m) {
  Group(out, 0, "SECTION");
  Group(out, 2, "TABLES");
  // Dashes of the text height with gaps of half of it: long enough to tell from a solid
  // line at the scale that shows the whole drawing.
  TableStart(out, "LTYPE", 2);
  AppendLineType(out, "CONTINUOUS", "Solid line", {});
  AppendLineType(out, "DASHED", "Dashed __ __ __",
                 {m.textHeight, -std::max<std::int64_t>(1, m.textHeight / 2)});
  Group(out, 0, "ENDTAB");
  TableStart(out, "LAYER", layers.size() + 1);
  AppendLayer(out, Layer{"0", kForeground, false});
  for (const Layer& layer : layers) AppendLayer(out, layer);
  Group(out, 0, "ENDTAB");
  TableStart(out, "STYLE", 1);
  Group(out, 0, "STYLE");
  Group(out, 2, "STANDARD");
  NumberGroup(out, 70, 0);
  NumberGroup(out, 40, 0);
  NumberGroup(out, 41, 1);
  NumberGroup(out, 50, 0);
  NumberGroup(out, 71, 0);
  NumberGroup(out, 42, m.textHeight);
  Group(out, 3, "txt");
  Group(out, 4, "");
  Group(out, 0, "ENDTAB");
  TableStart(out, "APPID", 2);
  for (std::string_view application : {std::string_view("ACAD"), kApplication}) {
    Group(out, 0, "APPID");
    Group(out, 2, application);
    NumberGroup(out, 70, 0);
  }
  Group(out, 0, "ENDTAB");
  Group(out, 0, "ENDSEC");
}

void AppendRows(std::string& out, const Item& item) {
  Group(out, 1001, kApplication);
  for (std::size_t i = 0; i < item.rowCount; ++i) NumberGroup(out, 1070, item.rows[i]);
}

void AppendEntity(std::string& out, const Item& item, const std::vector<Layer>& layers,
                  const Measures& m) {
  const std::string& layer = layers[item.layer].name;
  const Point first = PointOf(item, 0, 1);
  switch (DrawnShapeOf(*item.row)) {
    case DrawnShape::kSegment:
      Group(out, 0, "LINE");
      Group(out, 8, layer);
      PointGroups(out, 10, first);
      PointGroups(out, 11, PointOf(item, 3, 4));
      AppendRows(out, item);
      return;
    case DrawnShape::kText: {
      const std::int64_t lineStep = m.textHeight + m.textHeight / 2;
      Point at = first;
      for (const std::string& piece : DxfTextPieces(item.row->text, kTextLineBytes)) {
        Group(out, 0, "TEXT");
        Group(out, 8, layer);
        PointGroups(out, 10, at);
        NumberGroup(out, 40, m.textHeight);
        Group(out, 1, piece);
        AppendRows(out, item);
        at.y -= lineStep;
      }
      return;
    }
    case DrawnShape::kMarker:
      Group(out, 0, "POINT");
      Group(out, 8, layer);
      PointGroups(out, 10, first);
      AppendRows(out, item);
      return;
  }
}

void AppendFile(std::string& out, const std::vector<Layer>& layers, const std::vector<Item>& items,
                const std::function<void()>& pass) {
  const Measures m = Measure(items);
  AppendHeader(out, m);
  AppendTables(out, layers, m);
  Group(out, 0, "SECTION");
  Group(out, 2, "BLOCKS");
  Group(out, 0, "ENDSEC");
  Group(out, 0, "SECTION");
  Group(out, 2, "ENTITIES");
  for (const Item& item : items) {
    AppendEntity(out, item, layers, m);
    if (pass) pass();
  }
  Group(out, 0, "ENDSEC");
  Group(out, 0, "EOF");
}

}  // namespace

void AppendDrawingDxf(std::string& out, const piclib::Drawing& drawing,
                      const std::function<void()>& pass) {
  // A layer for each kind present, in the order of the kinds.
  constexpr int kKinds = 256;
  std::array<bool, kKinds> present{};
  for (const piclib::DrawingRow& row : drawing.rows)
    present[static_cast<std::size_t>(piclib::ElementKind(row.columns[2]))] = true;
  std::array<std::size_t, kKinds> layerOf{};
  std::vector<Layer> layers;
  for (int kind = 0; kind < kKinds; ++kind) {
    if (!present[kind]) continue;
    layerOf[kind] = layers.size();
    std::string name = "KIND-";
    AppendNumber(name, kind);
    layers.push_back(Layer{std::move(name), kForeground, false});
  }
  std::vector<Item> items;
  items.reserve(drawing.rows.size());
  for (std::size_t i = 0; i < drawing.rows.size(); ++i) {
    const piclib::DrawingRow& row = drawing.rows[i];
    Item item;
    item.row = &row;
    item.layer = layerOf[static_cast<std::size_t>(piclib::ElementKind(row.columns[2]))];
    item.rows = {static_cast<std::int32_t>(i + 1), 0};
    item.rowCount = 1;
    items.push_back(item);
  }
  AppendFile(out, layers, items, pass);
}

void AppendComparisonDxf(std::string& out, const piclib::Drawing& oldDrawing,
                         const piclib::Drawing& newDrawing, const engine::DiffResult& diff) {
  enum LayerIndex : std::size_t { kSame, kRemoved, kAdded, kChangedOld, kChangedNew, kLayers };
  const std::vector<Layer> layers = {
      {"SAME", kGrey, false},      {"REMOVED", kRed, false},       {"ADDED", kGreen, false},
      {"CHANGED-OLD", kRed, true}, {"CHANGED-NEW", kGreen, false},
  };
  std::array<std::vector<Item>, kLayers> byLayer;
  auto add = [&](std::size_t layer, bool fromOld, const engine::Difference& d) {
    const piclib::Drawing& drawing = fromOld ? oldDrawing : newDrawing;
    Item item;
    item.row = &drawing.rows.at(static_cast<std::size_t>(fromOld ? d.oldRow : d.newRow) - 1);
    item.layer = layer;
    if (fromOld) item.offset = diff.offset;
    item.rows = {d.oldRow, d.newRow};
    item.rowCount = 2;
    byLayer[layer].push_back(item);
  };
  for (const engine::Difference& d : diff.same) add(kSame, false, d);
  for (const engine::Difference& d : diff.differences) {
    switch (d.change) {
      case engine::Change::kSame:
        add(kSame, false, d);
        break;
      case engine::Change::kRemoved:
        add(kRemoved, true, d);
        break;
      case engine::Change::kAdded:
        add(kAdded, false, d);
        break;
      case engine::Change::kChanged:
        add(kChangedOld, true, d);
        add(kChangedNew, false, d);
        break;
    }
  }
  // Drawn in the SVG's order: differences over same elements, a changed pair's old element
  // over its new one, added elements over removed ones.
  std::vector<Item> items;
  for (std::size_t layer : {kSame, kRemoved, kChangedNew, kChangedOld, kAdded})
    items.insert(items.end(), byLayer[layer].begin(), byLayer[layer].end());
  AppendFile(out, layers, items, nullptr);
}

}  // namespace pictures
