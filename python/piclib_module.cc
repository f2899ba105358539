// The Python module piclib: the reader, the writer and the comparison of drawings for Python
// programs. Drawings are read from a path or from bytes; columns come as a NumPy array of
// int16 where NumPy can be imported, as lists otherwise; texts are bytes. The comparison gives
// the value of picdiff's JSON (json.loads of picdiff --format json). Failures are piclib.Error
// exceptions carrying the error number. Reading, writing and comparing run without the GIL.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/compare.h"
#include "picdiff/json_format.h"
#include "picdiff/render.h"
#include "piclib/reader.h"
#include "piclib/writer.h"

namespace py = pybind11;

namespace {

// The exception classes, made when the module is imported.
struct ErrorTypes {
  // Base of the two classes below, so a Python `except piclib.Error` catches failed reads and
  // failed writes alike.
  py::object error;
  py::object readError;
  py::object writeError;
  py::object errorCode;  // the IntEnum piclib.ErrorCode
};

// The object is never deleted: the destructor of a plain static could run after the interpreter
// has shut down and would then release Python references. The members are empty until the module's
// import code fills them.
ErrorTypes& Types() {
  static ErrorTypes* types = new ErrorTypes();  // kept until the interpreter ends
  return *types;
}

// One table serves both the IntEnum built at import and the lookup in CodeObject, so a code added
// here gets its Python name and its conversion together. A code left out reaches Python as a plain
// int.
constexpr std::pair<const char*, piclib::ErrorCode> kErrorCodes[] = {
    {"ILLEGAL_FUNCTION_CALL", piclib::ErrorCode::kIllegalFunctionCall},
    {"OVERFLOW", piclib::ErrorCode::kOverflow},
    {"OUT_OF_MEMORY", piclib::ErrorCode::kOutOfMemory},
    {"SUBSCRIPT_OUT_OF_RANGE", piclib::ErrorCode::kSubscriptOutOfRange},
    {"OUT_OF_STRING_SPACE", piclib::ErrorCode::kOutOfStringSpace},
    {"DEVICE_FAULT", piclib::ErrorCode::kDeviceFault},
    {"FILE_NOT_FOUND", piclib::ErrorCode::kFileNotFound},
    {"DEVICE_IO_ERROR", piclib::ErrorCode::kDeviceIoError},
    {"DISK_FULL", piclib::ErrorCode::kDiskFull},
    {"INPUT_PAST_END_OF_FILE", piclib::ErrorCode::kInputPastEndOfFile},
    {"BAD_FILE_NAME", piclib::ErrorCode::kBadFileName},
    {"TOO_MANY_FILES", piclib::ErrorCode::kTooManyFiles},
    {"DEVICE_UNAVAILABLE", piclib::ErrorCode::kDeviceUnavailable},
    {"PERMISSION_DENIED", piclib::ErrorCode::kPermissionDenied},
    {"DISK_NOT_READY", piclib::ErrorCode::kDiskNotReady},
    {"DISK_MEDIA_ERROR", piclib::ErrorCode::kDiskMediaError},
    {"PATH_FILE_ACCESS_ERROR", piclib::ErrorCode::kPathFileAccessError},
    {"PATH_NOT_FOUND", piclib::ErrorCode::kPathNotFound},
};

// CODE as a member of piclib.ErrorCode, or as a plain int for a number it has no name for.
py::object CodeObject(int code) {
  // Calling the enum with a number gives the existing member, but raises ValueError for a number
  // it does not hold. The table is searched first so that an unnamed code cannot replace the real
  // failure with that ValueError.
  for (const auto& [name, value] : kErrorCodes) {
    if (static_cast<int>(value) == code) return Types().errorCode(code);
  }
  return py::int_(code);
}

// Builds the exception instance, hangs the details on it as attributes and leaves it as Python's
// pending error; it throws nothing in C++. WHERE is the name of the attribute that takes NUMBER:
// "record" for a failed read, "row" for a failed write.
void RaisePython(const py::object& type, const piclib::Error& error, const char* where,
                 std::int32_t number) {
  py::object exception = type(py::str(error.what()));
  exception.attr("code") = CodeObject(error.code());
  exception.attr("file") = py::str(error.file());
  exception.attr(where) = number;
  PyErr_SetObject(type.ptr(), exception.ptr());
}

// A drawing's text as Python bytes, and back (str taken as Latin-1: one byte per character).
py::bytes Bytes(const std::string& text) {
  // The length is passed along, so a text with NUL bytes in it comes out whole.
  return py::bytes(text.data(), text.size());
}

// Bytes and bytearrays pass unchanged. A str goes through the Latin-1 codec: "é" becomes the one
// byte 0xE9, and a character above U+00FF makes encode raise UnicodeEncodeError. Any other type is
// a TypeError whose message starts with WHAT.
std::string TextOf(const py::handle& value, const char* what) {
  if (py::isinstance<py::bytes>(value)) return value.cast<std::string>();
  if (py::isinstance<py::bytearray>(value)) return value.cast<py::bytearray>().cast<std::string>();
  if (py::isinstance<py::str>(value)) {
    py::object encoded = value.attr("encode")("latin-1");
    return encoded.cast<std::string>();
  }
  throw py::type_error(std::string(what) + " must be bytes or str");
}

// os.fsencode takes str, bytes or os.PathLike and applies Python's own file system encoding, so
// the name reaches the same file as Python's open would. It runs Python code and needs the GIL,
// which is why callers convert the path before they release it.
std::string FilePath(const py::handle& path) {
  return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

// Tries the import once and keeps the answer for the life of the process, so Columns gives the
// same kind of result every time. Any Python exception during the import counts as NumPy being
// absent.
bool HaveNumpy() {
  static const bool have = [] {
    try {
      py::module_::import("numpy");
      return true;
    } catch (const py::error_already_set&) {
      return false;
    }
  }();
  return have;
}

// One element in the drawing's terms, a value of its own.
struct Element {
  std::int32_t row = 0;
  // Copied from the drawing, so an Element stays usable after its Drawing is gone. The Python
  // properties build a piclib::ElementView over this copy each time they need one.
  piclib::DrawingRow data;
};

py::object Point(const piclib::Point& p) {
  return py::make_tuple(p.x, p.y);
}

// Serves read_drawing and, through DrawingOf, compare. The type of SOURCE picks the branch: a
// bytes object is taken as the content of a file, not as its name, although os.fsencode would
// accept it as one. MISSINGOK matters only for a path.
piclib::Drawing ReadFrom(const py::object& source, const std::optional<std::string>& name,
                         bool missingOk) {
  if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
      py::isinstance<py::memoryview>(source)) {
    // A copy, so that the read needs nothing of Python while the GIL is released.
    const py::buffer_info view = py::reinterpret_borrow<py::buffer>(source).request();
    // The buffer's size counts items, not bytes, hence the product: a memoryview of 8 int16 items
    // gives 8 * 2 = 16 bytes.
    const std::string bytes(static_cast<const char*>(view.ptr),
                            static_cast<std::size_t>(view.size * view.itemsize));
    const std::string label = name.value_or("");
    // Declared after view, so it is destroyed first: the GIL is held again before view gives its
    // buffer back to Python. The same holds when the reader throws, so the Python exception is
    // built with the GIL held.
    py::gil_scoped_release release;
    return piclib::ReadDrawing(std::as_bytes(std::span<const char>(bytes)), label);
  }
  const std::string path = FilePath(source);
  piclib::ReadOptions options;
  if (missingOk) options.missingFile = piclib::MissingFile::kEmptyDrawing;
  py::gil_scoped_release release;
  piclib::Drawing drawing = piclib::ReadDrawing(path, options);
  // With bytes the name went into the reader as its label; with a path it replaces drawing.file
  // once the read has succeeded.
  if (name) drawing.file = *name;
  return drawing;
}

// The keys are those HeaderFrom looks up, so the header of one Drawing can be passed to the
// constructor of another.
py::dict HeaderDict(const piclib::DrawingHeader& h) {
  py::dict d;
  d["elementCount"] = h.elementCount;
  d["yScaleCode"] = h.yScaleCode;
  d["headerWord2"] = h.headerWord2;
  d["headerWord3"] = h.headerWord3;
  d["sheetLetter"] = h.sheetLetter;
  d["sheetByte"] = h.sheetByte;
  d["versionChar"] = py::str(std::string(1, static_cast<char>(h.versionChar)));
  d["formatVersion"] = h.formatVersion;
  return d;
}

std::int16_t Word(const py::handle& value, const std::string& what) {
  // operator.index: an int or a NumPy integer, a TypeError for a float or a text.
  const long long number = py::module_::import("operator").attr("index")(value).cast<long long>();
  // The range is checked while the number is still wide. Narrowed first, 40000 would wrap to
  // -25536 and be stored without an error.
  if (number < -32768 || number > 32767)
    throw py::value_error(what + " must lie from -32768 to 32767");
  return static_cast<std::int16_t>(number);
}

// A header from a dict with the keys of Drawing.header; missing keys take the defaults
// (sheet "A", version "3"), and sheetLetter and formatVersion are derived when left out.
piclib::DrawingHeader HeaderFrom(const py::dict& given, std::size_t rows) {
  piclib::DrawingHeader h;
  h.sheetByte = 'A';
  h.versionChar = '3';
  // Leaves INTO as it is when the key is absent, so the defaults set above, or the values
  // CompleteHeader derives, stay in force.
  auto word = [&](const char* key, std::int16_t& into) {
    if (given.contains(key)) into = Word(given[key], std::string("header ") + key);
  };
  word("yScaleCode", h.yScaleCode);
  word("headerWord2", h.headerWord2);
  word("headerWord3", h.headerWord3);
  // When both keys are given, sheetByte decides the byte and sheetLetter only replaces the derived
  // letter further down: {"sheetByte": 66, "sheetLetter": "A"} gives the byte 66 with the letter
  // "A". Given alone, sheetLetter supplies the byte too.
  if (given.contains("sheetByte")) {
    const std::int16_t byte = Word(given["sheetByte"], "header sheetByte");
    if (byte < 0 || byte > 255) throw py::value_error("header sheetByte must lie from 0 to 255");
    h.sheetByte = static_cast<unsigned char>(byte);
  } else if (given.contains("sheetLetter")) {
    const std::string letter = TextOf(given["sheetLetter"], "sheetLetter");
    if (letter.size() != 1) throw py::value_error("sheetLetter must be one character");
    h.sheetByte = static_cast<unsigned char>(letter[0]);
  }
  if (given.contains("versionChar")) {
    const std::string version = TextOf(given["versionChar"], "versionChar");
    if (version.size() != 1) throw py::value_error("versionChar must be one character");
    h.versionChar = static_cast<unsigned char>(version[0]);
  }
  // Works from the sheet byte and the version character, so both must be final here. The explicit
  // sheetLetter and formatVersion are applied after it, since set earlier they could be lost to
  // the derived values.
  piclib::CompleteHeader(h);
  if (given.contains("sheetLetter")) h.sheetLetter = TextOf(given["sheetLetter"], "sheetLetter");
  word("formatVersion", h.formatVersion);
  // The count is a 16-bit word and stops at its largest value: with 40000 rows it reads 32767,
  // while the drawing still holds all 40000 rows.
  h.elementCount = static_cast<std::int16_t>(rows <= 32767 ? rows : 32767);
  // A count from the dict is heeded only for a drawing without rows, and then only when negative:
  // -5 is kept, 7 is ignored and the count stays 0. With rows present, their number alone decides.
  if (rows == 0 && given.contains("elementCount")) {
    const std::int16_t count = Word(given["elementCount"], "header elementCount");
    if (count < 0) h.elementCount = count;
  }
  return h;
}

// A drawing made from Python values: COLUMNS rows of 8 or 9 integers (lists, tuples or a
// NumPy array), TEXTS one bytes or str per row (or None: no texts).
piclib::Drawing MakeDrawing(const py::object& columns, const py::object& texts,
                            const py::object& header, const std::string& file) {
  piclib::Drawing drawing;
  drawing.file = file;
  // For a NumPy array tolist gives nested lists of Python numbers in one call. Anything else is
  // iterated into a list, so tuples and generators work as well.
  const py::list rows =
      py::hasattr(columns, "tolist") ? py::list(columns.attr("tolist")()) : py::list(columns);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A row can be an array of its own, as in a list of one-dimensional arrays. The rows of a
    // two-dimensional array are plain lists by now and take the second form.
    const py::list cells =
        py::hasattr(rows[i], "tolist") ? py::list(rows[i].attr("tolist")()) : py::list(rows[i]);
    // With 8 cells, column 8 keeps the value a new DrawingRow starts with.
    if (cells.size() != 8 && cells.size() != 9)
      throw py::value_error("row " + std::to_string(i + 1) + " needs 8 or 9 columns");
    piclib::DrawingRow row;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // Messages count rows from 1 and columns from 0: a bad second cell in the third row is
      // reported as "row 3 column 1".
      row.columns[c] =
          Word(cells[c], "row " + std::to_string(i + 1) + " column " + std::to_string(c));
    }
    drawing.rows.push_back(row);
  }
  if (!texts.is_none()) {
    const py::list given(texts);
    // The lengths must agree, because texts are matched to rows by position alone.
    if (given.size() != drawing.rows.size()) throw py::value_error("texts needs one text per row");
    for (std::size_t i = 0; i < given.size(); ++i) {
      drawing.rows[i].text = TextOf(given[i], "a text");
    }
  }
  // Comes last because the element count is taken from the finished rows. A header of None acts as
  // an empty dict, which leaves every field at its default or derived value.
  drawing.header =
      HeaderFrom(header.is_none() ? py::dict() : py::dict(header), drawing.rows.size());
  return drawing;
}

// Each access to the property builds a new array or new lists, so changing the result does not
// change the drawing. Code that loops over the columns should fetch them once.
py::object Columns(const piclib::Drawing& drawing) {
  const std::size_t n = drawing.rows.size();
  if (HaveNumpy()) {
    py::array_t<std::int16_t> array({n, static_cast<std::size_t>(piclib::kTableColumns)});
    std::int16_t* out = array.mutable_data();
    for (std::size_t i = 0; i < n; ++i) {
      // A DrawingRow holds its text beside its columns, so the columns of successive rows do not
      // adjoin in memory and each row is copied by itself. With 9 columns, the row at index 2
      // starts at out + 18. A drawing without rows gives an array of shape (0, 9).
      std::memcpy(out + i * piclib::kTableColumns, drawing.rows[i].columns.data(),
                  sizeof(piclib::ElementRow));
    }
    return array;
  }
  py::list rows;
  for (const piclib::DrawingRow& row : drawing.rows) {
    py::list cells;
    for (std::int16_t cell : row.columns) cells.append(cell);
    rows.append(cells);
  }
  return rows;
}

// OLD or NEW of compare(): a Drawing, a path or bytes.
piclib::Drawing DrawingOf(const py::object& value) {
  // Returns a copy, so the comparison, which runs without the GIL, uses no memory owned by a
  // Python object.
  if (py::isinstance<piclib::Drawing>(value)) return value.cast<piclib::Drawing>();
  return ReadFrom(value, std::nullopt, false);
}

// The options are checked before either drawing is read, so a bad tolerance or match fails without
// touching a file. OLD is read before NEW, so when both are unreadable the error is about OLD.
py::object Compare(const py::object& oldValue, const py::object& newValue, bool align,
                   std::int32_t tolerance, const std::string& match) {
  engine::DiffOptions options;
  options.align = align;
  if (tolerance < 0) throw py::value_error("tolerance must not be negative");
  options.tolerance = tolerance;
  // "elements" is accepted but not assigned: it leaves the match mode that engine::DiffOptions
  // starts with.
  if (match == "rows") {
    options.match = engine::MatchMode::kRows;
  } else if (match != "elements") {
    throw py::value_error("match must be 'elements' or 'rows'");
  }
  const piclib::Drawing oldDrawing = DrawingOf(oldValue);
  const piclib::Drawing newDrawing = DrawingOf(newValue);
  // Declared outside the block below, because the text is filled without the GIL and turned into
  // Python objects after the block has taken the GIL back.
  std::string json;
  {
    py::gil_scoped_release release;
    const picdiff::Comparison comparison = picdiff::MakeComparison(oldDrawing, newDrawing, options);
    picdiff::RenderJsonComparison(comparison, json);
  }
  // picdiff's JSON strings hold one code point per byte: Latin-1 text, as json.loads reads it.
  return py::module_::import("json").attr("loads")(py::str(json));
}

}  // namespace

// Runs when Python imports the module. The enum and the exception classes are stored in Types()
// before the translator is registered and the functions are bound, so a failure finds them ready.
PYBIND11_MODULE(piclib, m) {
  m.doc() =
      "Picture-file drawings: read_drawing, write_drawing, encode_drawing and compare, over "
      "the C++ library piclib.";
  m.attr("__version__") = std::string(piclib::Version());

  ErrorTypes& types = Types();
  py::list members;
  for (const auto& [name, value] : kErrorCodes) {
    members.append(py::make_tuple(name, static_cast<int>(value)));
  }
  types.errorCode = py::module_::import("enum").attr("IntEnum")("ErrorCode", members);
  // An enum made by a call guesses its module from the calling Python frame, and here the module
  // has none. With the name set, pickle can find the class again as piclib.ErrorCode.
  types.errorCode.attr("__module__") = "piclib";
  m.attr("ErrorCode") = types.errorCode;
  // The C function returns a new reference, so it is stolen; borrowing it would add a count that
  // nothing gives back.
  types.error = py::reinterpret_steal<py::object>(
      PyErr_NewExceptionWithDoc("piclib.Error",
                                "A drawing that could not be read or written. code is the error "
                                "number (a piclib.ErrorCode), file the file concerned.",
                                PyExc_Exception, nullptr));
  // Takes types.error as its base, so that class must have been made by now. The same goes for
  // WriteError below.
  types.readError = py::reinterpret_steal<py::object>(
      PyErr_NewExceptionWithDoc("piclib.ReadError",
                                "A failure to read a picture file; record is the 1-based record "
                                "concerned, 0 for the file as a whole.",
                                types.error.ptr(), nullptr));
  types.writeError = py::reinterpret_steal<py::object>(
      PyErr_NewExceptionWithDoc("piclib.WriteError",
                                "A drawing refused or a file not written; row is the 1-based row "
                                "concerned, 0 for the drawing or the file.",
                                types.error.ptr(), nullptr));
  m.attr("Error") = types.error;
  m.attr("ReadError") = types.readError;
  m.attr("WriteError") = types.writeError;
  // pybind11 keeps the translator as a plain function pointer, so the lambda can capture nothing
  // and reaches the classes through Types(). An exception of any other type leaves the lambda
  // again, which tells pybind11 to try the next translator.
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const piclib::ReadError& error) {
      RaisePython(Types().readError, error, "record", error.record());
    } catch (const piclib::WriteError& error) {
      RaisePython(Types().writeError, error, "row", error.row());
    }
  });

  // No constructor is bound, so Python code gets its Elements from Drawing.elements or by indexing
  // a Drawing.
  py::class_<Element>(m, "Element", "One element of a drawing in its own terms.")
      .def_property_readonly(
          "row", [](const Element& e) { return e.row; }, "1-based row")
      .def_property_readonly(
          "kind", [](const Element& e) { return piclib::ElementView(e.data).kind(); },
          "the low byte of the kind word")
      .def_property_readonly(
          "kind_word", [](const Element& e) { return piclib::ElementView(e.data).kindWord(); })
      .def_property_readonly(
          "first", [](const Element& e) { return Point(piclib::ElementView(e.data).first()); },
          "(x, y): columns 0 and 1")
      .def_property_readonly(
          "second",
          [](const Element& e) -> py::object {
            const auto second = piclib::ElementView(e.data).second();
            return second ? Point(*second) : py::none();
          },
          "(x, y): columns 3 and 4 of the two-point kinds 1, 2, 5 and 9; None for others")
      .def_property_readonly(
          "other_words",
          [](const Element& e) {
            // The length of a Python tuple is fixed when it is made, so otherWords() is asked once
            // for the size and again for the values.
            py::tuple words(piclib::ElementView(e.data).otherWords().size());
            std::size_t i = 0;
            for (std::int16_t w : piclib::ElementView(e.data).otherWords()) words[i++] = w;
            return words;
          },
          "the words that are neither a point nor the kind word")
      .def_property_readonly("text", [](const Element& e) { return Bytes(e.data.text); })
      .def_property_readonly("columns",
                             [](const Element& e) {
                               py::tuple cells(piclib::kTableColumns);
                               for (int c = 0; c < piclib::kTableColumns; ++c)
                                 cells[c] = e.data.columns[c];
                               return cells;
                             })
      .def("__repr__", [](const Element& e) {
        const piclib::ElementView view(e.data);
        std::string text = "<piclib.Element row " + std::to_string(e.row) + " kind " +
                           std::to_string(view.kind()) + " at (" + std::to_string(view.first().x) +
                           ", " + std::to_string(view.first().y) + ")>";
        return text;
      });

  // No property has a setter, and the columns, texts and elements handed out are copies. Writing
  // and encoding depend on this: they read the Drawing itself while the GIL is released and other
  // Python threads run.
  py::class_<piclib::Drawing>(m, "Drawing", "A drawing: its header values and one row per element.")
      .def(py::init(&MakeDrawing), py::arg("columns"), py::arg("texts") = py::none(),
           py::arg("header") = py::none(), py::arg("file") = "",
           "A drawing of COLUMNS (rows of 8 or 9 integers, or an array of them) and TEXTS (one "
           "bytes or str per row). HEADER is a dict with the keys of Drawing.header; missing "
           "keys take sheet 'A' and version '3'; the element count is the number of rows.")
      .def_property_readonly("file", [](const piclib::Drawing& d) { return d.file; })
      .def_property_readonly("header",
                             [](const piclib::Drawing& d) { return HeaderDict(d.header); })
      .def_property_readonly("columns", &Columns,
                             "the columns 0 to 8 of every row: an int16 NumPy array of shape "
                             "(rows, 9), or a list of lists where NumPy is missing")
      .def_property_readonly("texts",
                             [](const piclib::Drawing& d) {
                               py::list texts;
                               for (const piclib::DrawingRow& row : d.rows)
                                 texts.append(Bytes(row.text));
                               return texts;
                             })
      .def_property_readonly(
          "elements",
          [](const piclib::Drawing& d) {
            py::list elements;
            for (std::size_t i = 0; i < d.rows.size(); ++i)
              elements.append(Element{static_cast<std::int32_t>(i + 1), d.rows[i]});
            return elements;
          })
      .def("__len__", [](const piclib::Drawing& d) { return d.rows.size(); })
      .def("__getitem__",
           [](const piclib::Drawing& d, std::ptrdiff_t i) {
             // Negative indices count from the end: with 5 rows, -1 becomes 4 and gives row 5,
             // while -6 becomes -1 and is refused. The IndexError also ends a plain for loop over
             // a Drawing: the class binds no __iter__, so Python calls this with 0, 1, 2 and so on
             // until the error comes.
             const auto n = static_cast<std::ptrdiff_t>(d.rows.size());
             if (i < 0) i += n;
             if (i < 0 || i >= n) throw py::index_error("element index out of range");
             return Element{static_cast<std::int32_t>(i + 1), d.rows[static_cast<std::size_t>(i)]};
           })
      .def("__eq__",
           [](const piclib::Drawing& a, const py::object& b) {
             // The type is tested first because the cast would throw for any other object;
             // comparing with one gives False. As the class defines __eq__ without __hash__,
             // pybind11 makes it unhashable, so a Drawing cannot be a dict key or a set member.
             return py::isinstance<piclib::Drawing>(b) &&
                    a.sameContent(b.cast<const piclib::Drawing&>());
           })
      .def("__repr__", [](const piclib::Drawing& d) {
        return "<piclib.Drawing " + py::repr(py::str(d.file)).cast<std::string>() + ", " +
               std::to_string(d.rows.size()) + " elements>";
      });

  m.def("read_drawing", &ReadFrom, py::arg("source"), py::kw_only(), py::arg("name") = py::none(),
        py::arg("missing_ok") = false,
        "Reads a drawing from SOURCE: a path (str or os.PathLike) or the bytes of a picture "
        "file (bytes, bytearray, memoryview or another buffer). NAME stands for the file in "
        "messages. "
        "MISSING_OK reads a missing file as an empty drawing. Raises piclib.ReadError.");
  m.def(
      "write_drawing",
      [](const py::object& path, const piclib::Drawing& drawing) {
        const std::string file = FilePath(path);
        // DRAWING is a reference into the Python object, which the caller's argument keeps alive
        // during the write.
        py::gil_scoped_release release;
        piclib::WriteDrawing(file, drawing);
      },
      py::arg("path"), py::arg("drawing"),
      "Writes DRAWING as the picture file PATH, whole or not at all (a temporary file in the "
      "same directory renamed over PATH). Raises piclib.WriteError for a drawing no picture "
      "file can hold, or a file that cannot be written.");
  m.def(
      "encode_drawing",
      [](const piclib::Drawing& drawing) {
        // Outlives the inner block, since encoding runs without the GIL but making the Python
        // bytes object needs it. That object takes its own copy of the data.
        std::vector<std::byte> bytes;
        {
          py::gil_scoped_release release;
          bytes = piclib::EncodeDrawing(drawing);
        }
        return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      },
      py::arg("drawing"), "The bytes of DRAWING as a picture file, as write_drawing writes them.");
  m.def("compare", &Compare, py::arg("old"), py::arg("new"), py::kw_only(),
        py::arg("align") = false, py::arg("tolerance") = 0, py::arg("match") = "elements",
        "Compares OLD with NEW (each a Drawing, a path or bytes) as picdiff does and returns "
        "what picdiff --format json gives, as json.loads reads it: old, new, match, tolerance, "
        "align, offset, differences, counts.");
}
