// make_examples [DIR]: writes the two example drawings OLD.pic and NEW.pic into DIR (the
// current directory by default). NEW is OLD with a few elements changed: a line moved, the
// continued title text reworded, the kind-100 element's packed word and text changed. Both
// are format version 3, so no element is converted on loading.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "piclib/picture_format.h"
#include "testing/pic_writer.h"

namespace {

using Drawing = fixture::PicWriter;
using piclib::kKind100;
using piclib::kTextKind;

constexpr std::int16_t kLine = 1;
constexpr std::int16_t kBox = 2;
constexpr std::int16_t kCircle = 3;

Drawing Old() {
  Drawing d;
  d.Header(6, '3');
  d.Element(100, 100, kLine, 500, 100, 1);
  d.Element(500, 100, kLine, 500, 400, 1);
  d.Element(150, 150, kBox, 250, 220, 2);
  // "PUMP HOUSE PLAN": the continuation record goes in front of the tail text; "|" is a
  // blank that survives the trimming of trailing blanks.
  d.Text(120, 380, kTextKind, 12, "PLAN~");
  d.Continuation("PUMP|HOUSE|");
  d.Text(300, 250, kKind100, fixture::Kind100Word(5, 2), "V1");
  d.Element(400, 300, kCircle, 40);
  return d;
}

Drawing New() {
  Drawing d;
  d.Header(6, '3');
  d.Element(100, 100, kLine, 500, 100, 1);
  d.Element(500, 100, kLine, 500, 450, 1);
  d.Element(150, 150, kBox, 250, 220, 2);
  d.Text(120, 380, kTextKind, 12, "PLAN~");
  d.Continuation("PUMP|STATION|");
  d.Text(300, 250, kKind100, fixture::Kind100Word(6, 2), "V2");
  d.Element(400, 300, kCircle, 40);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: make_examples [DIR]\n", stderr);
    return 2;
  }
  const std::string dir = argc == 2 ? std::string(argv[1]) + "/" : std::string();
  try {
    Old().WriteTo(dir + "OLD.pic");
    New().WriteTo(dir + "NEW.pic");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_examples: %s\n", error.what());
    return 1;
  }
  return 0;
}
