#include "picdiff/json_format.h"

#include <string_view>

#include "toolkit/escape.h"

namespace picdiff {
namespace {

void AppendString(std::string& out, std::string_view text) {
  toolkit::AppendJsonString(out, text);
}

std::string_view ChangeName(engine::Change change) {
  switch (change) {
    case engine::Change::kRemoved:
      return "removed";
    case engine::Change::kAdded:
      return "added";
    case engine::Change::kChanged:
      return "changed";
    case engine::Change::kSame:
      break;
  }
  return "same";
}

std::string_view StatusName(EntryStatus status) {
  switch (status) {
    case EntryStatus::kSame:
      return "same";
    case EntryStatus::kDifferent:
      return "different";
    case EntryStatus::kOnlyInOld:
      return "onlyInOld";
    case EntryStatus::kOnlyInNew:
      return "onlyInNew";
    case EntryStatus::kError:
      break;
  }
  return "error";
}

void AppendDrawing(std::string& out, const piclib::Drawing& drawing) {
  out += "{\"file\": ";
  AppendString(out, drawing.file);
  out += ", \"elements\": " + std::to_string(drawing.rows.size()) + "}";
}

// An element as {"row", "columns", "text"}, or null for row 0.
void AppendElement(std::string& out, const piclib::Drawing& drawing, std::int32_t row) {
  if (row == 0) {
    out += "null";
    return;
  }
  const piclib::DrawingRow& element = drawing.rows[row - 1];
  out += "{\"row\": " + std::to_string(row) + ", \"columns\": [";
  for (int c = 0; c < 8; ++c) {
    if (c > 0) out += ", ";
    out += std::to_string(element.columns[c]);
  }
  out += "], \"text\": ";
  AppendString(out, element.text);
  out += "}";
}

void AppendOptions(std::string& out, const std::string& indent,
                   const engine::DiffOptions& options) {
  out += indent + "\"match\": \"" + std::string(MatchName(options.match)) + "\",\n";
  out += indent + "\"tolerance\": " + std::to_string(options.tolerance) + ",\n";
  out += indent + "\"align\": " + (options.align ? "true" : "false") + ",\n";
}

// The comparison object, its members indented by INDENT + 2 and its closing brace by
// INDENT; the opening brace goes where OUT ends.
void AppendComparison(std::string& out, const Comparison& c, const std::string& indent) {
  const std::string inner = indent + "  ";
  out += "{\n";
  out += inner + "\"old\": ";
  AppendDrawing(out, *c.oldDrawing);
  out += ",\n" + inner + "\"new\": ";
  AppendDrawing(out, *c.newDrawing);
  out += ",\n";
  AppendOptions(out, inner, c.options);
  out += inner + "\"offset\": {\"x\": " + std::to_string(c.result.offset.x) +
         ", \"y\": " + std::to_string(c.result.offset.y) + "},\n";
  out += inner + "\"differences\": [";
  const char* separator = "\n";
  for (const engine::Difference& d : c.result.differences) {
    out += separator;
    out += inner + "  {\"change\": \"" + std::string(ChangeName(d.change)) + "\", \"old\": ";
    AppendElement(out, *c.oldDrawing, d.oldRow);
    out += ", \"new\": ";
    AppendElement(out, *c.newDrawing, d.newRow);
    if (d.change == engine::Change::kChanged) {
      out += ", \"changedColumns\": [";
      for (std::size_t i = 0; i < d.changedColumns.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(d.changedColumns[i]);
      }
      out += "], \"textChanged\": ";
      out += d.textChanged ? "true" : "false";
    }
    out += "}";
    separator = ",\n";
  }
  if (!c.result.differences.empty()) out += "\n" + inner;
  out += "],\n";
  const engine::Counts& n = c.result.counts;
  out += inner + "\"counts\": {\"same\": " + std::to_string(n.same) +
         ", \"changed\": " + std::to_string(n.changed) +
         ", \"removed\": " + std::to_string(n.removed) + ", \"added\": " + std::to_string(n.added) +
         "}\n";
  out += indent + "}";
}

}  // namespace

void RenderJsonComparison(const Comparison& comparison, std::string& out) {
  AppendComparison(out, comparison, "");
  out += "\n";
}

void RenderJsonRunStart(const RunStart& start, std::string& out) {
  out += "{\n  \"old\": ";
  AppendString(out, start.oldDirectory);
  out += ",\n  \"new\": ";
  AppendString(out, start.newDirectory);
  out += ",\n  \"recursive\": ";
  out += start.recursive ? "true" : "false";
  out += ",\n";
  AppendOptions(out, "  ", start.options);
  out += "  \"entries\": [";
}

void RenderJsonRunEntry(const RunEntry& entry, bool first, std::string& out) {
  out += first ? "\n" : ",\n";
  out += "    {\"name\": ";
  AppendString(out, entry.name);
  out += ", \"status\": \"" + std::string(StatusName(entry.status)) + "\"";
  switch (entry.status) {
    case EntryStatus::kSame:
    case EntryStatus::kDifferent:
      out += ", \"comparison\": ";
      AppendComparison(out, *entry.comparison, "    ");
      break;
    case EntryStatus::kOnlyInOld:
    case EntryStatus::kOnlyInNew:
      out += ", \"file\": ";
      AppendString(out, entry.file);
      break;
    case EntryStatus::kError:
      out += ", \"file\": ";
      AppendString(out, entry.file);
      out += ", \"message\": ";
      AppendString(out, entry.message);
      break;
  }
  out += "}";
}

void RenderJsonRunEnd(const RunSummary& s, std::string& out) {
  // An empty run's array closes on the line it opened.
  if (s.same + s.different + s.onlyInOld + s.onlyInNew + s.errors > 0) out += "\n  ";
  out += "],\n  \"summary\": {\"same\": " + std::to_string(s.same) +
         ", \"different\": " + std::to_string(s.different) +
         ", \"onlyInOld\": " + std::to_string(s.onlyInOld) +
         ", \"onlyInNew\": " + std::to_string(s.onlyInNew) +
         ", \"errors\": " + std::to_string(s.errors) + "}\n}\n";
}

}  // namespace picdiff
