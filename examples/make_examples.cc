// make_examples [DIR]: writes the two example drawings OLD.pic and NEW.pic into DIR (the
// current directory by default). NEW is OLD with a few elements changed: a line moved, the
// continued title text reworded, the kind-100 element's packed word and text changed. Both
// are format version 3, so no element is converted on loading.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// Picture-file bytes, record by record: 16-byte records, words least significant byte first.
class Drawing {
 public:
  Drawing(std::int16_t elementCount, char versionChar) {
    Words({elementCount, 0, 0, 0});
    bytes_ += 'A';  // sheet letter
    bytes_ += '\0';
    bytes_ += versionChar;
    bytes_.append(5, '\0');
  }
  // An element of eight words.
  void Element(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
               std::int16_t w4 = 0, std::int16_t w5 = 0, std::int16_t w6 = 0, std::int16_t w7 = 0) {
    Words({w0, w1, w2, w3, w4, w5, w6, w7});
  }
  // An element of four words and a tail text of at most 8 bytes.
  void Text(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
            std::string_view tail) {
    Words({w0, w1, w2, w3});
    Padded(tail, 8);
  }
  // A continuation record of at most 16 bytes.
  void Continuation(std::string_view text) { Padded(text, 16); }

  bool WriteTo(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
    return std::fclose(file) == 0 && written;
  }

 private:
  void Words(std::initializer_list<std::int16_t> words) {
    for (std::int16_t w : words) {
      auto u = static_cast<std::uint16_t>(w);
      bytes_ += static_cast<char>(u & 0xFF);
      bytes_ += static_cast<char>(u >> 8);
    }
  }
  void Padded(std::string_view text, std::size_t width) {
    bytes_.append(text.substr(0, width));
    if (text.size() < width) bytes_.append(width - text.size(), ' ');
  }

  std::string bytes_;
};

constexpr std::int16_t kLine = 1;
constexpr std::int16_t kBox = 2;
constexpr std::int16_t kCircle = 3;
constexpr std::int16_t kTextElement = 4;
constexpr std::int16_t kKind100 = 100;

// The kind-100 packed word: the quantity from bit 6 on, a 3-bit code in bits 0 to 2.
constexpr std::int16_t Packed(int quantity, int code) {
  return static_cast<std::int16_t>(quantity * 64 + code);
}

Drawing Old() {
  Drawing d(6, '3');
  d.Element(100, 100, kLine, 500, 100, 1);
  d.Element(500, 100, kLine, 500, 400, 1);
  d.Element(150, 150, kBox, 250, 220, 2);
  // "PUMP HOUSE PLAN": the continuation record goes in front of the tail text; "|" is a
  // blank that survives the trimming of trailing blanks.
  d.Text(120, 380, kTextElement, 12, "PLAN~");
  d.Continuation("PUMP|HOUSE|");
  d.Text(300, 250, kKind100, Packed(5, 2), "V1");
  d.Element(400, 300, kCircle, 40);
  return d;
}

Drawing New() {
  Drawing d(6, '3');
  d.Element(100, 100, kLine, 500, 100, 1);
  d.Element(500, 100, kLine, 500, 450, 1);
  d.Element(150, 150, kBox, 250, 220, 2);
  d.Text(120, 380, kTextElement, 12, "PLAN~");
  d.Continuation("PUMP|STATION|");
  d.Text(300, 250, kKind100, Packed(6, 2), "V2");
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
  if (!Old().WriteTo(dir + "OLD.pic") || !New().WriteTo(dir + "NEW.pic")) {
    std::fputs("make_examples: cannot write the drawings\n", stderr);
    return 1;
  }
  return 0;
}
