// The pictures and the report in a real browser: headless Chromium loads each without an
// error, and its screenshot has red where the picture draws the removed element and green
// where it draws the added one, at the pixels the picture's own coordinates give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/html_report.h"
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

  std::string chromium_;
  fixture::TempDir dir_;
  int runs_ = 0;
};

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

}  // namespace
}  // namespace pictures
