// The pictures and the report in a real browser: headless Chromium loads each without an
// error, and its screenshot has red where the picture draws the removed element and green
// where it draws the added one, at the pixels the picture's own coordinates give; on a busy
// drawing each difference's highlight is on screen at its place, in its colour, at least 12
// pixels a side, the texts of a changed pair do not overlap (as the browser measures them),
// side by side puts each element at one place in both areas, and each difference's view
// shows it zoomed. The PNG image that librsvg renders holds the highlights' colours at the
// same pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "piclib/picture_format.h"
#include "pictures/html_report.h"
#include "pictures/raster.h"
#include "pictures/svg.h"
#include "pictures/test_scenes.h"
#include "pictures/test_xml.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

#ifdef PICTURES_HAVE_PNG
#include <png.h>
#endif

namespace pictures {
namespace {

using testing::FindAll;
using testing::ParseOrFail;
using testing::XmlNode;

// The browser: $DRAWCMP_CHROMIUM, else chromium or chromium-browser on the PATH.
std::string FindChromium() {
  if (const char* given = std::getenv("DRAWCMP_CHROMIUM"); given != nullptr && *given != 0) {
    return given;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string candidate = dirs.substr(start, end - start) + "/" + name;
      if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return "";
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool ReadPng(const std::string& path, Image& image, std::string& error) {
#ifdef PICTURES_HAVE_PNG
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    error = png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
#else
  (void)path;
  (void)image;
  error = "built without libpng";
  return false;
#endif
}

bool IsRed(Rgb p) {
  return p.r > 150 && p.g < 90 && p.b < 90;
}
bool IsGreen(Rgb p) {
  return p.g > 110 && p.r < 90 && p.b < 90;
}
bool IsFrame(Rgb p) {
  return p.r == 0x99 && p.g == 0x99 && p.b == 0x99;
}

// Whether a pixel within RADIUS of (X, Y) satisfies TEST.
template <typename Test>
bool Near(const Image& image, double x, double y, int radius, Test test) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      int px = static_cast<int>(x) + dx;
      int py = static_cast<int>(y) + dy;
      if (px >= 0 && py >= 0 && px < image.width && py < image.height && test(image.At(px, py))) {
        return true;
      }
    }
  }
  return false;
}

// The top-left pixel of the drawing area's frame: the first run of frame pixels as long as
// the area is wide.
bool FindFrame(const Image& image, int width, int& left, int& top) {
  for (int y = 0; y < image.height; ++y) {
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
      run = IsFrame(image.At(x, y)) ? run + 1 : 0;
      if (run >= width - 2) {
        left = x - run + 1;
        top = y;
        return true;
      }
    }
  }
  return false;
}

// Where the drawing area of PICTURE puts a point given in the picture's own coordinates.
struct AreaMapping {
  double scale = 1, shiftX = 0, shiftY = 0;
  int width = 0;
  double X(double x) const { return x * scale + shiftX; }
  double Y(double y) const { return y * scale + shiftY; }
};

AreaMapping MapArea(const XmlNode& picture) {
  const XmlNode& area = *FindAll(picture, "svg").at(1);
  double width = std::stod(area.attributes.at("width"));
  double height = std::stod(area.attributes.at("height"));
  double vx = 0, vy = 0, vw = 0, vh = 0;
  std::sscanf(area.attributes.at("viewBox").c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh);
  AreaMapping m;
  m.scale = std::min(width / vw, height / vh);  // preserveAspectRatio xMidYMid meet
  m.shiftX = (width - vw * m.scale) / 2 - vx * m.scale;
  m.shiftY = (height - vh * m.scale) / 2 - vy * m.scale;
  m.width = static_cast<int>(width);
  return m;
}

// Where an area of a picture shown at its own size at the page's top left puts a point given
// in the area's coordinates.
AreaMapping MapAreaOnPage(const XmlNode& area) {
  AreaMapping m;
  double vx = 0, vy = 0, vw = 0, vh = 0;
  std::sscanf(area.attributes.at("viewBox").c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh);
  double width = std::stod(area.attributes.at("width"));
  double height = std::stod(area.attributes.at("height"));
  m.scale = std::min(width / vw, height / vh);
  m.shiftX = std::stod(area.attributes.at("x")) + (width - vw * m.scale) / 2 - vx * m.scale;
  m.shiftY = std::stod(area.attributes.at("y")) + (height - vh * m.scale) / 2 - vy * m.scale;
  m.width = static_cast<int>(width);
  return m;
}

// Whether P is close to the colour #RRGGBB (anti-aliased edges blend with the ground).
bool Like(Rgb p, const std::string& hex) {
  int r = std::stoi(hex.substr(1, 2), nullptr, 16);
  int g = std::stoi(hex.substr(3, 2), nullptr, 16);
  int b = std::stoi(hex.substr(5, 2), nullptr, 16);
  return std::abs(p.r - r) < 50 && std::abs(p.g - g) < 50 && std::abs(p.b - b) < 50;
}

// A highlight as the screen shows it: its frame's corners in pixels and its colour.
struct ScreenFrame {
  std::string title;
  std::string colour;
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The highlights of each area of PICTURE, placed by PLACE (pixels of the picture to pixels
// of the screen).
template <typename Place>
std::vector<ScreenFrame> FramesOf(const XmlNode& picture, Place place) {
  std::vector<ScreenFrame> frames;
  auto areas = FindAll(picture, "svg");
  for (std::size_t a = 1; a < areas.size(); ++a) {
    AreaMapping m = MapAreaOnPage(*areas[a]);
    const XmlNode* highlights = testing::FindByClass(*areas[a], "highlights");
    if (highlights == nullptr) continue;
    for (const XmlNode& h : highlights->children) {
      const XmlNode& rect = h.children.at(1);
      double x = std::stod(rect.attributes.at("x"));
      double y = std::stod(rect.attributes.at("y"));
      double w = std::stod(rect.attributes.at("width"));
      double hh = std::stod(rect.attributes.at("height"));
      auto [left, top] = place(m.X(x), m.Y(y));
      auto [right, bottom] = place(m.X(x + w), m.Y(y + hh));
      frames.push_back(
          {h.children.at(0).text, rect.attributes.at("stroke"), left, top, right, bottom});
    }
  }
  return frames;
}

std::pair<double, double> AsItIs(double x, double y) {
  return {x, y};
}

// Each frame is at least SMALLEST pixels a side, and IMAGE has its colour on each of its four
// sides and, inside it, INSIDE (the colour of what it frames).
void ExpectFramesOnScreen(const Image& image, const std::vector<ScreenFrame>& frames,
                          double smallest, const std::vector<std::string>& inside) {
  ASSERT_EQ(frames.size() % inside.size(), 0u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ScreenFrame& f = frames[i];
    EXPECT_GE(f.right - f.left, smallest) << f.title;
    EXPECT_GE(f.bottom - f.top, smallest) << f.title;
    auto colour = [&](Rgb p) { return Like(p, f.colour); };
    const double midX = (f.left + f.right) / 2;
    const double midY = (f.top + f.bottom) / 2;
    for (auto [x, y] : {std::pair{midX, f.top}, std::pair{midX, f.bottom}, std::pair{f.left, midY},
                        std::pair{f.right, midY}}) {
      EXPECT_TRUE(Near(image, x, y, 2, colour))
          << f.title << ": no " << f.colour << " at " << x << "," << y;
    }
    const std::string& element = inside[i % inside.size()];
    bool found = false;
    for (int y = static_cast<int>(f.top) + 3; y < static_cast<int>(f.bottom) - 2 && !found; ++y) {
      for (int x = static_cast<int>(f.left) + 3; x < static_cast<int>(f.right) - 2 && !found; ++x) {
        found = x >= 0 && y >= 0 && x < image.width && y < image.height &&
                Like(image.At(x, y), element);
      }
    }
    EXPECT_TRUE(found) << f.title << ": nothing " << element << " inside";
  }
}

// The busy drawing's three differences (the moved line, the reworded label, the added
// marker) frame NEW's elements, green.
const std::vector<std::string> kBusyInside = {"#00a000", "#00a000", "#00a000"};

const XmlNode& FirstOf(const XmlNode& picture, const std::string& group) {
  const XmlNode* g = testing::FindByClass(picture, group);
  if (g == nullptr) throw std::runtime_error("no group " + group);
  return g->children.at(0);
}

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = FindChromium();
    if (chromium_.empty()) {
      GTEST_SKIP() << "Chromium not installed (Debian package chromium; DRAWCMP_CHROMIUM names "
                      "another binary)";
    }
    REQUIRE_XML_PARSER();
#ifndef PICTURES_HAVE_PNG
    GTEST_SKIP() << "built without libpng (Debian libpng-dev)";
#endif
  }

  // Runs the browser with a home of its own in the test's directory, where it keeps what it
  // writes outside its profile (its crash report database).
  fixture::ProgramResult Run(std::vector<std::string> args) {
    const std::string home = dir_.File("home");
    std::vector<std::string> all = {
        "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_CACHE_HOME=" + home + "/.cache",
        chromium_,
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--hide-scrollbars",
        "--force-device-scale-factor=1",  // one pixel of the screenshot per pixel of the page
        "--user-data-dir=" + dir_.File("profile-" + std::to_string(runs_++))};
    // The browser's sandbox refuses to run as root; as any other user it stays on.
    if (geteuid() == 0) all.push_back("--no-sandbox");
    all.insert(all.end(), args.begin(), args.end());
    return fixture::RunProgram("/usr/bin/env", all, dir_.Path(), "", 120,
                               fixture::ErrorStream::kApart);
  }

  // Loads NAME: no parse error, no message on the console, DOM holding an <svg>. Gives the
  // DOM as the browser serialises it.
  std::string ExpectLoads(const std::string& name) {
    auto result =
        Run({"--enable-logging=stderr", "--v=0", "--dump-dom", "file://" + dir_.File(name)});
    EXPECT_EQ(result.exitStatus, 0) << result.errorOutput;
    EXPECT_EQ(result.output.find("parsererror"), std::string::npos) << name;
    EXPECT_NE(result.output.find("<svg"), std::string::npos) << name;
    std::size_t at = result.errorOutput.find(":CONSOLE");
    EXPECT_EQ(at, std::string::npos)
        << name << ": " << result.errorOutput.substr(at == std::string::npos ? 0 : at, 400);
    return result.output;
  }

  Image Screenshot(const std::string& name, int width, int height) {
    std::string shot = dir_.File(name + ".png");
    auto result = Run({"--screenshot=" + shot,
                       "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                       "file://" + dir_.File(name)});
    EXPECT_EQ(result.exitStatus, 0) << result.errorOutput;
    Image image;
    std::string error;
    EXPECT_TRUE(ReadPng(shot, image, error)) << shot << ": " << error;
    return image;
  }

  // The screenshot of NAME at the size of PICTURE, the page it shows.
  Image ScreenshotAtItsSize(const std::string& name, const XmlNode& picture) {
    int width = std::stoi(picture.attributes.at("width"));
    int height = std::stoi(picture.attributes.at("height"));
    Image image = Screenshot(name, width, height);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    return image;
  }

  // The removed marker red and the added marker green, where PICTURE's coordinates put them
  // inside the frame found in IMAGE; with y upward the added one (y 20) lies below the
  // removed one (y 50).
  void ExpectColoursInPlace(const Image& image, const XmlNode& picture, int expectLeft = -1,
                            int expectTop = -1) {
    AreaMapping m = MapArea(picture);
    int left = 0;
    int top = 0;
    ASSERT_TRUE(FindFrame(image, m.width, left, top)) << "no frame of the drawing area";
    if (expectLeft >= 0) {
      EXPECT_EQ(left, expectLeft);
      EXPECT_EQ(top, expectTop);
    }
    const XmlNode& removed = FirstOf(picture, "removed");
    const XmlNode& added = FirstOf(picture, "added");
    double rx = left + m.X(std::stod(removed.attributes.at("cx")));
    double ry = top + m.Y(std::stod(removed.attributes.at("cy")));
    double ax = left + m.X(std::stod(added.attributes.at("cx")));
    double ay = top + m.Y(std::stod(added.attributes.at("cy")));
    EXPECT_TRUE(Near(image, rx, ry, 1, IsRed)) << "no red at " << rx << "," << ry;
    EXPECT_FALSE(Near(image, rx, ry, 2, IsGreen)) << "green at " << rx << "," << ry;
    EXPECT_TRUE(Near(image, ax, ay, 1, IsGreen)) << "no green at " << ax << "," << ay;
    EXPECT_FALSE(Near(image, ax, ay, 2, IsRed)) << "red at " << ax << "," << ay;
    EXPECT_GT(ay, ry + 100) << "y does not grow upward";
    // Between them, nothing is drawn.
    EXPECT_FALSE(Near(image, (rx + ax) / 2, (ry + ay) / 2, 3, [](Rgb p) { return p.r < 250; }));
  }

  // The lines a test page's script leaves in its <pre id="out">, read from the DOM.
  std::vector<std::string> ScriptOutput(const std::string& name) {
    auto result = Run({"--dump-dom", "file://" + dir_.File(name)});
    EXPECT_EQ(result.exitStatus, 0) << result.errorOutput;
    std::vector<std::string> lines;
    const std::string start = "<pre id=\"out\">";
    std::size_t from = result.output.find(start);
    if (from == std::string::npos) {
      ADD_FAILURE() << "no output of the page's script";
      return lines;
    }
    from += start.size();
    std::size_t end = result.output.find("</pre>", from);
    std::string text = result.output.substr(from, end - from);
    for (std::size_t at = 0; at < text.size();) {
      std::size_t next = text.find('\n', at);
      if (next == std::string::npos) next = text.size();
      lines.push_back(text.substr(at, next - at));
      at = next + 1;
    }
    return lines;
  }

  // Writes NAME, a test page (with a script, which the report never has) that shows PICTURE
  // and lists, for every element that SELECTOR finds, its area, its title's first part and
  // its box on screen.
  void WriteMeasuringPage(const std::string& name, const std::string& picture,
                          const std::string& selector) {
    dir_.Write(name, "<!DOCTYPE html>\n<html><body style=\"margin:0\">\n" + picture +
                         "\n<pre id=\"out\"></pre>\n<script>\n"
                         "const areas = [...document.querySelectorAll('svg svg')];\n"
                         "const lines = [];\n"
                         "for (const e of document.querySelectorAll('" +
                         selector +
                         "')) {\n"
                         "  const r = e.getBoundingClientRect();\n"
                         "  const title = e.querySelector('title').textContent.split(';')[0];\n"
                         "  lines.push([areas.indexOf(e.closest('svg')), title, r.left, r.top,\n"
                         "              r.right, r.bottom].join('|'));\n"
                         "}\n"
                         "document.getElementById('out').textContent = lines.join('\\n');\n"
                         "</script>\n</body></html>\n");
  }

  std::string chromium_;
  fixture::TempDir dir_;
  int runs_ = 0;
};

// A box the browser measured: the area, the title, left, top, right, bottom.
struct Measured {
  int area = 0;
  std::string title;
  double left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<Measured> ParseMeasured(const std::vector<std::string>& lines) {
  std::vector<Measured> boxes;
  for (const std::string& line : lines) {
    Measured m;
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
      std::size_t bar = line.find('|', at);
      fields.push_back(line.substr(at, bar - at));
      if (bar == std::string::npos) break;
      at = bar + 1;
    }
    if (fields.size() != 6) {
      ADD_FAILURE() << "bad line " << line;
      continue;
    }
    m.area = std::stoi(fields[0]);
    m.title = fields[1];
    m.left = std::stod(fields[2]);
    m.top = std::stod(fields[3]);
    m.right = std::stod(fields[4]);
    m.bottom = std::stod(fields[5]);
    boxes.push_back(m);
  }
  return boxes;
}

TEST_F(BrowserTest, SvgShowsRemovedRedAndAddedGreenWhereTheyAre) {
  auto c = testing::MakeSmallComparison();
  std::string svg;
  AppendComparisonSvg(svg, c.oldDrawing, c.newDrawing, c.diff, {});
  dir_.Write("comparison.svg", svg);
  ExpectLoads("comparison.svg");
  XmlNode picture = ParseOrFail(svg);
  Image image = ScreenshotAtItsSize("comparison.svg", picture);
  ExpectColoursInPlace(image, picture, 0, 44);
}

TEST_F(BrowserTest, HtmlReportShowsThePictureInline) {
  auto c = testing::MakeSmallComparison();
  c.oldDrawing.rows[2].text = testing::HostileText();
  std::string picture;
  AppendComparisonSvg(picture, c.oldDrawing, c.newDrawing, c.diff,
                      testing::OptionsOf(YDirection::kUp, SvgForm::kInline));
  ReportPair pair{"old.pic", PairStatus::kDifferent, c.diff.counts, c.diff.offset, ""};
  std::string html;
  AppendReportStart(html, {"old.pic", "new.pic", "match elements"});
  AppendReportSection(html, pair, {picture, "", {}}, "removed " + testing::HostileText() + "\n");
  AppendReportEnd(html, {pair});
  dir_.Write("report.html", html);
  std::string dom = ExpectLoads("report.html");
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  Image image = Screenshot("report.html", 1280, 1400);
  ExpectColoursInPlace(image, ParseOrFail(picture));
}

// The largest drawings: the browser holds every element (each has its title) and shows the
// picture.
TEST_F(BrowserTest, OpensPicturesOfTheLargestDrawings) {
  auto c = testing::MakeLargeComparison(32767);
  std::string svg;
  AppendComparisonSvg(svg, c.oldDrawing, c.newDrawing, c.diff, {});
  dir_.Write("large.svg", svg);
  std::string dom = ExpectLoads("large.svg");
  // The titles of the drawing area, which follows the legend.
  std::size_t titles = 0;
  std::size_t area = dom.find("<svg", dom.find("<svg") + 1);
  ASSERT_NE(area, std::string::npos);
  for (auto at = dom.find("<title>", area); at != std::string::npos;
       at = dom.find("<title>", at + 1)) {
    ++titles;
  }
  // One per element drawn, and one per difference's highlight.
  std::size_t drawn = c.diff.same.size() + c.diff.differences.size() +
                      static_cast<std::size_t>(c.diff.counts.changed);
  EXPECT_EQ(titles, drawn + c.diff.differences.size());
  XmlNode picture = ParseOrFail(svg);
  Image image = ScreenshotAtItsSize("large.svg", picture);
  int left = 0;
  int top = 0;
  EXPECT_TRUE(FindFrame(image, MapArea(picture).width, left, top));
  int red = 0;
  int green = 0;
  for (int y = 44; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      red += IsRed(image.At(x, y)) ? 1 : 0;
      green += IsGreen(image.At(x, y)) ? 1 : 0;
    }
  }
  EXPECT_GT(red, 1000);
  EXPECT_GT(green, 1000);
}

TEST_F(BrowserTest, BusyDrawingShowsEachDifferenceFramedAtItsPlace) {
  auto c = testing::MakeBusyComparison();
  for (PictureView view : {PictureView::kOverlay, PictureView::kSideBySide}) {
    std::string svg;
    AppendComparisonSvg(svg, c.oldDrawing, c.newDrawing, c.diff,
                        testing::OptionsOf(YDirection::kUp, SvgForm::kFile, view));
    dir_.Write("busy.svg", svg);
    XmlNode picture = ParseOrFail(svg);
    Image image = ScreenshotAtItsSize("busy.svg", picture);
    std::vector<ScreenFrame> frames = FramesOf(picture, AsItIs);
    ASSERT_EQ(frames.size(), view == PictureView::kOverlay ? 3u : 6u);
    if (view == PictureView::kOverlay) {
      ExpectFramesOnScreen(image, frames, 12, kBusyInside);
    } else {
      // OLD's side frames OLD's elements: the old line and label red, nothing where the marker
      // was added; NEW's side as the overlay.
      ExpectFramesOnScreen(image, {frames[0], frames[1]}, 12, {"#d00000"});
      ExpectFramesOnScreen(image, {frames[3], frames[4], frames[5]}, 12, kBusyInside);
    }
  }
}

// The texts of each changed pair and of two changed elements at one point, as the browser
// lays them out: no two overlap.
TEST_F(BrowserTest, TextsOfTheDifferencesDoNotOverlap) {
  auto busy = testing::MakeBusyComparison();
  testing::SmallComparison crowded;
  crowded.oldDrawing.file = "old.pic";
  crowded.newDrawing.file = "new.pic";
  using testing::Row;
  crowded.oldDrawing.rows = {Row(10, 80, 4, 0, 0, "PUMP HOUSE PLAN"), Row(10, 80, 100, 0, 0, "V1"),
                             Row(200, 80, 4, 0, 0, "SAME TEXT")};
  crowded.newDrawing.rows = {Row(10, 80, 4, 0, 0, "PUMP STATION PLAN"),
                             Row(10, 80, 100, 0, 0, "V2"), Row(201, 80, 4, 0, 0, "SAME TEXT")};
  crowded.diff.differences = {{engine::Change::kChanged, 1, 1, {}, true},
                              {engine::Change::kChanged, 2, 2, {}, true},
                              {engine::Change::kChanged, 3, 3, {0}, false}};
  for (const testing::SmallComparison* c : {&busy, &crowded}) {
    std::string svg;
    AppendComparisonSvg(svg, c->oldDrawing, c->newDrawing, c->diff,
                        testing::OptionsOf(YDirection::kUp, SvgForm::kInline));
    WriteMeasuringPage("texts.html", svg, "g.old > text, g.new > text");
    std::vector<Measured> boxes = ParseMeasured(ScriptOutput("texts.html"));
    ASSERT_EQ(boxes.size(), c == &busy ? 2u : 6u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Measured& a = boxes[i];
      EXPECT_GT(a.right - a.left, 5) << a.title;
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Measured& b = boxes[j];
        bool overlap = a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
                       b.top < a.bottom - 0.5;
        EXPECT_FALSE(overlap) << a.title << " [" << a.left << "," << a.top << " " << a.right << ","
                              << a.bottom << "] and " << b.title << " [" << b.left << "," << b.top
                              << " " << b.right << "," << b.bottom << "]";
      }
    }
  }
}

// Side by side, with OLD moved by an offset that --align would find: every same element and
// every highlight stands at the same place in both areas, one area's width and the gap apart.
TEST_F(BrowserTest, SideBySidePutsEachElementAtOnePlaceInBothAreas) {
  auto c = testing::MakeBusyComparison();
  c.diff.offset = {37, -12};
  for (piclib::DrawingRow& row : c.oldDrawing.rows) {
    row.columns[0] = static_cast<std::int16_t>(row.columns[0] - 37);
    row.columns[1] = static_cast<std::int16_t>(row.columns[1] + 12);
    if (piclib::IsTwoPointKind(piclib::ElementKind(row.columns[2]))) {
      row.columns[3] = static_cast<std::int16_t>(row.columns[3] - 37);
      row.columns[4] = static_cast<std::int16_t>(row.columns[4] + 12);
    }
  }
  std::string svg;
  AppendComparisonSvg(
      svg, c.oldDrawing, c.newDrawing, c.diff,
      testing::OptionsOf(YDirection::kUp, SvgForm::kInline, PictureView::kSideBySide));
  XmlNode picture = ParseOrFail(svg);
  const double step = std::stod(FindAll(picture, "svg").at(2)->attributes.at("x"));
  WriteMeasuringPage("side.html", svg, "g.same > *, g.highlight");
  std::vector<Measured> boxes = ParseMeasured(ScriptOutput("side.html"));
  std::map<std::string, Measured> left;
  for (const Measured& m : boxes) {
    if (m.area == 0) left[m.title] = m;
  }
  std::size_t compared = 0;
  for (const Measured& m : boxes) {
    if (m.area != 1) continue;
    auto found = left.find(m.title);
    ASSERT_NE(found, left.end()) << m.title;
    EXPECT_NEAR(m.left - found->second.left, step, 0.6) << m.title;
    EXPECT_NEAR(m.right - found->second.right, step, 0.6) << m.title;
    EXPECT_NEAR(m.top, found->second.top, 0.6) << m.title;
    EXPECT_NEAR(m.bottom, found->second.bottom, 0.6) << m.title;
    ++compared;
  }
  EXPECT_EQ(compared, c.diff.same.size() + 3);
}

// FILE#change-N shows difference N zoomed: its frame at least twice as large as in the
// whole picture, in its colour, around its element.
TEST_F(BrowserTest, EachDifferenceViewShowsItZoomed) {
  auto c = testing::MakeBusyComparison();
  PictureOptions options = testing::OptionsOf(YDirection::kUp, SvgForm::kFile);
  options.firstNumber = 3;
  std::vector<ChangeView> views;
  std::string svg;
  AppendComparisonSvg(svg, c.oldDrawing, c.newDrawing, c.diff, options, &views);
  dir_.Write("busy.svg", svg);
  XmlNode picture = ParseOrFail(svg);
  const int width = std::stoi(picture.attributes.at("width"));
  const int height = std::stoi(picture.attributes.at("height"));
  std::vector<ScreenFrame> whole = FramesOf(picture, AsItIs);
  ASSERT_EQ(views.size(), 3u);
  for (std::size_t i = 0; i < views.size(); ++i) {
    const ChangeView& v = views[i];
    EXPECT_EQ(v.number, static_cast<int>(3 + i));
    std::string shot = dir_.File("zoom.png");
    auto result = Run({"--screenshot=" + shot,
                       "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                       "file://" + dir_.File("busy.svg") + "#change-" + std::to_string(v.number)});
    ASSERT_EQ(result.exitStatus, 0) << result.errorOutput;
    Image image;
    std::string error;
    ASSERT_TRUE(ReadPng(shot, image, error)) << error;
    // The view fills the page as a viewBox does (meet, centred).
    const double scale = std::min(width / v.width, height / v.height);
    const double shiftX = (width - v.width * scale) / 2 - v.x * scale;
    const double shiftY = (height - v.height * scale) / 2 - v.y * scale;
    auto zoomed = FramesOf(picture, [&](double x, double y) {
      return std::pair{x * scale + shiftX, y * scale + shiftY};
    });
    const ScreenFrame& frame = zoomed.at(i);
    EXPECT_GE(frame.right - frame.left, 2 * (whole[i].right - whole[i].left));
    ExpectFramesOnScreen(image, {frame}, 24, {kBusyInside[i]});
  }
}

TEST(Png, HoldsTheHighlightColoursWhereTheSvgHasThem) {
  if (!CanRenderPng()) GTEST_SKIP() << "PNG not available: " << WhyNoPng();
  REQUIRE_XML_PARSER();
#ifndef PICTURES_HAVE_PNG
  GTEST_SKIP() << "built without libpng (Debian libpng-dev)";
#endif
  fixture::TempDir dir;
  auto c = testing::MakeBusyComparison();
  for (PictureView view : {PictureView::kOverlay, PictureView::kSideBySide}) {
    PictureOptions options = testing::OptionsOf(YDirection::kUp, SvgForm::kFile, view);
    options.strokesInUnits = true;
    std::string svg;
    AppendComparisonSvg(svg, c.oldDrawing, c.newDrawing, c.diff, options);
    std::string png;
    AppendPng(png, svg);
    dir.Write("busy.png", png);
    Image image;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("busy.png"), image, error)) << error;
    XmlNode picture = ParseOrFail(svg);
    EXPECT_EQ(image.width, std::stoi(picture.attributes.at("width")));
    EXPECT_EQ(image.height, std::stoi(picture.attributes.at("height")));
    std::vector<ScreenFrame> frames = FramesOf(picture, AsItIs);
    if (view == PictureView::kOverlay) {
      ExpectFramesOnScreen(image, frames, 12, kBusyInside);
    } else {
      ExpectFramesOnScreen(image, {frames.at(3), frames.at(4), frames.at(5)}, 12, kBusyInside);
    }
  }
  std::string broken;
  EXPECT_THROW(AppendPng(broken, "<svg"), std::runtime_error);
}

}  // namespace
}  // namespace pictures
