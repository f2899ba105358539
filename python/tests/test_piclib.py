"""Tests of the Python module piclib: the example drawings read, from a path and from bytes;
drawings written and read back; the comparison against picdiff's own JSON, with an offset;
errors as Python exceptions with their codes; several threads at once, without the GIL."""

import json
import os
import random
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest

import piclib

EXAMPLES = Path(os.environ.get("PICLIB_EXAMPLES", Path(__file__).parents[2] / "examples"))
OLD = EXAMPLES / "OLD.pic"
NEW = EXAMPLES / "NEW.pic"

try:
    import numpy
except ImportError:  # the module gives lists then
    numpy = None


def rows_of(columns):
    return [list(map(int, row)) for row in columns]


def test_reads_the_example_drawings():
    old = piclib.read_drawing(OLD)
    assert old.file == str(OLD)
    assert old.header == {"elementCount": 6, "yScaleCode": 0, "headerWord2": 0,
                          "headerWord3": 0, "sheetLetter": "A", "sheetByte": 65,
                          "versionChar": "3", "formatVersion": 3}
    assert len(old) == 6
    if numpy is not None:
        assert isinstance(old.columns, numpy.ndarray)
        assert old.columns.dtype == numpy.int16 and old.columns.shape == (6, 9)
    assert rows_of(old.columns)[1] == [500, 100, 1, 500, 400, 1, 0, 0, 0]
    assert old.texts == [b"", b"", b"", b"PUMP HOUSE PLAN", b"V1", b""]

    line, title, valve, circle = old[1], old[3], old[4], old[-1]
    assert (line.row, line.kind, line.kind_word) == (2, 1, 1)
    assert (line.first, line.second, line.other_words) == ((500, 100), (500, 400), (1, 0, 0))
    assert (title.kind, title.first, title.second, title.text) == (4, (120, 380), None,
                                                                    b"PUMP HOUSE PLAN")
    assert (valve.kind, valve.other_words, valve.text) == (100, (322, 0, 322, 0, 0), b"V1")
    assert (circle.kind, circle.second, circle.other_words) == (3, None, (40, 0, 0, 0, 0))
    assert [e.kind for e in old.elements] == [1, 1, 2, 4, 100, 3]
    assert piclib.read_drawing(NEW).texts[3] == b"PUMP STATION PLAN"


def test_bytes_read_as_the_file():
    data = OLD.read_bytes()
    for source in (data, bytearray(data), memoryview(data)):
        from_memory = piclib.read_drawing(source, name="blob")
        assert from_memory == piclib.read_drawing(OLD)
        assert from_memory.file == "blob"
    # A path may be a str or an os.PathLike; bytes are always the file's content.
    assert piclib.read_drawing(str(OLD)) == piclib.read_drawing(OLD)


def test_errors_are_exceptions_with_their_codes(tmp_path):
    with pytest.raises(piclib.ReadError) as missing:
        piclib.read_drawing(tmp_path / "MISSING.pic")
    assert missing.value.code == piclib.ErrorCode.FILE_NOT_FOUND == 53
    assert (missing.value.file, missing.value.record) == (str(tmp_path / "MISSING.pic"), 0)
    assert isinstance(missing.value, piclib.Error)
    assert len(piclib.read_drawing(tmp_path / "MISSING.pic", missing_ok=True)) == 0

    # A continued text whose continuation record is blank: error 5 at record 3.
    blank = bytes([1, 0, 0, 0, 0, 0, 0, 0, 65, 0, 51, 0, 0, 0, 0, 0,
                   1, 0, 1, 0, 4, 0, 0, 0]) + b"AB~     " + b" " * 16
    with pytest.raises(piclib.ReadError) as error:
        piclib.read_drawing(blank, name="B.pic")
    assert (error.value.code, error.value.record, str(error.value)) == (
        5, 3, "B.pic: record 3: Illegal function call")

    with pytest.raises(piclib.ReadError) as directory:
        piclib.read_drawing(tmp_path)
    assert directory.value.code == piclib.ErrorCode.PATH_FILE_ACCESS_ERROR

    refused = piclib.Drawing([[0, 0, 1, 0, 0, 0, 0, 0], [0, 0, 4, 0, 0, 0, 0, 0]], [b"", b"A|B"])
    with pytest.raises(piclib.WriteError) as write:
        piclib.write_drawing(tmp_path / "N.pic", refused)
    assert (write.value.code, write.value.row) == (5, 2)
    assert "holds \"|\"" in str(write.value)
    with pytest.raises(piclib.WriteError) as place:
        piclib.write_drawing(tmp_path / "no" / "N.pic", piclib.Drawing([]))
    assert place.value.code == piclib.ErrorCode.PATH_NOT_FOUND
    assert sorted(os.listdir(tmp_path)) == []

    with pytest.raises(ValueError):
        piclib.Drawing([[0, 0, 1, 0, 0, 0, 0, 40000]])
    with pytest.raises(TypeError):
        piclib.Drawing([[0, 0, 1, 0, 0, 0, 0, 1.5]])
    with pytest.raises(ValueError):
        piclib.compare(OLD, NEW, match="columns")


def test_written_drawings_read_back_equal(tmp_path):
    old = piclib.read_drawing(OLD)
    target = tmp_path / "COPY.pic"
    piclib.write_drawing(target, old)
    assert piclib.read_drawing(target) == old
    assert target.read_bytes() == piclib.encode_drawing(old)
    assert os.listdir(tmp_path) == ["COPY.pic"]  # no temporary file left

    # Built from Python values: lists or an array, str texts as Latin-1, header defaults.
    made = piclib.Drawing([[10, 20, 1, 30, 40, 0, 0, 0], (1, 2, 4, 0, 0, 0, 0, 0, 0)],
                          [b"", "caf\u00e9 ~"], header={"sheetLetter": "C", "yScaleCode": 1})
    assert made.header["sheetLetter"] == "C" and made.header["elementCount"] == 2
    again = piclib.read_drawing(piclib.encode_drawing(made))
    assert again == made and again.texts[1] == b"caf\xe9 ~"
    if numpy is not None:
        columns = old.columns.copy()
        columns[:, 0] += 5
        moved = piclib.Drawing(columns, old.texts, old.header)
        assert rows_of(piclib.read_drawing(piclib.encode_drawing(moved)).columns)[0][0] == 105


def random_drawing(rng):
    version = rng.choice("023")
    rows, texts = [], []
    for _ in range(rng.randrange(40)):
        kind = rng.choice([0, 1, 2, 3, 4, 5, 9, 17, 100] if version != "0" else [0, 1, 3, 4, 9])
        word = lambda: rng.randrange(-32768, 32768)
        row = [word(), word(), kind | rng.choice([0, 0x100, 0x7F00]), word()] + [0] * 5
        text = b""
        if kind in (4, 100):
            while True:
                text = bytes(rng.choice(b"A~ \x00\xffx") for _ in range(rng.choice([1, 8, 9, 23, 40])))
                if text[:16].strip(b"~"):
                    break
            if kind == 100:
                row[5] = row[3] - 1 if version == "2" and row[3] != -1 else row[3]
                row[5] = (row[5] + 32768) % 65536 - 32768
        else:
            row[4:8] = [word() for _ in range(4)]
            if kind == 0 and version == "0":
                row[0] = row[1] = 0
        rows.append(row)
        texts.append(text)
    return piclib.Drawing(rows, texts, header={"versionChar": version,
                                               "headerWord2": rng.randrange(-32768, 32768)})


def test_random_drawings_round_trip():
    rng = random.Random(20)
    for _ in range(300):
        drawing = random_drawing(rng)
        data = piclib.encode_drawing(drawing)
        assert piclib.read_drawing(data) == drawing
        assert piclib.encode_drawing(piclib.read_drawing(data)) == data


def picdiff_json(*args):
    run = subprocess.run([os.environ["PICDIFF_BIN"], "--format", "json", *map(str, args)],
                         capture_output=True, check=False)
    assert run.returncode in (0, 1), run.stderr
    return json.loads(run.stdout.decode("latin-1"))


@pytest.mark.skipif("PICDIFF_BIN" not in os.environ, reason="PICDIFF_BIN names no picdiff")
def test_compare_gives_picdiffs_json(tmp_path):
    assert piclib.compare(str(OLD), str(NEW)) == picdiff_json(OLD, NEW)
    for options, args in [({"match": "rows"}, ["--match", "rows"]),
                          ({"tolerance": 50}, ["--tolerance", "50"])]:
        assert piclib.compare(str(OLD), str(NEW), **options) == picdiff_json(*args, OLD, NEW)


def moved(drawing, dx, dy):
    rows = rows_of(drawing.columns)
    for row in rows:
        row[0] += dx
        row[1] += dy
        if row[2] & 0xFF in (1, 2, 5, 9):
            row[3] += dx
            row[4] += dy
    return piclib.Drawing(rows, drawing.texts, drawing.header, file="MOVED.pic")


def test_compare_with_an_offset(tmp_path):
    old = piclib.read_drawing(OLD)
    new = moved(piclib.read_drawing(NEW), 25, -10)
    unaligned = piclib.compare(old, new)
    assert unaligned["offset"] == {"x": 0, "y": 0} and unaligned["counts"]["same"] == 0
    result = piclib.compare(old, new, align=True)
    assert result["align"] is True
    assert result["offset"] == {"x": 25, "y": -10}
    assert result["counts"] == {"same": 3, "changed": 3, "removed": 0, "added": 0}
    assert result["new"] == {"file": "MOVED.pic", "elements": 6}
    assert [d["old"]["row"] for d in result["differences"]] == [2, 4, 5]
    if "PICDIFF_BIN" in os.environ:
        piclib.write_drawing(tmp_path / "MOVED.pic", new)
        assert piclib.compare(str(OLD), str(tmp_path / "MOVED.pic"), align=True) == \
            picdiff_json("--align", OLD, tmp_path / "MOVED.pic")
    assert piclib.compare(old, moved(old, 25, -10), align=True)["differences"] == []


def large_drawing(seed, count=32767):
    rng = random.Random(seed)
    rows = [[rng.randrange(-30000, 30000), rng.randrange(-30000, 30000), rng.choice([1, 3, 9]),
             rng.randrange(1000), rng.randrange(1000), 0, 0, 0] for _ in range(count)]
    return piclib.Drawing(rows, None, {"versionChar": "3"})


def test_threads_read_and_compare_at_once():
    data = OLD.read_bytes(), NEW.read_bytes()
    expected = piclib.compare(data[0], data[1], align=True)
    with ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(lambda i: piclib.compare(data[i % 2], data[1 - i % 2],
                                                          align=True), range(64)))
        reads = list(pool.map(lambda i: piclib.read_drawing(OLD), range(64)))
    assert all(r == expected for r in results[0::2])
    assert all(r == reads[0] for r in reads)


def ran_during(call):
    """How often another Python thread ran while CALL ran, CALL repeated (up to 50 times) until
    the other thread has run. The switch interval is set so long that a thread runs only where
    another lets go of the GIL (the other thread does at each step, with time.sleep(0)): with
    the GIL held throughout the call, 0."""
    counted, started, stop = [0], threading.Event(), threading.Event()

    def count():
        started.set()
        while not stop.is_set():
            counted[0] += 1
            time.sleep(0)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(30)
    counter = threading.Thread(target=count)
    try:
        counter.start()
        started.wait()
        before = counted[0]
        for _ in range(50):
            call()
            if counted[0] != before:
                break
        return counted[0] - before
    finally:
        stop.set()
        counter.join()
        sys.setswitchinterval(interval)


def test_the_gil_is_released_while_reading_writing_and_comparing(tmp_path):
    old, new = large_drawing(1), large_drawing(2)
    data = piclib.encode_drawing(old)
    assert ran_during(lambda: piclib.read_drawing(data)) > 0
    assert ran_during(lambda: piclib.write_drawing(tmp_path / "L.pic", old)) > 0
    assert ran_during(lambda: piclib.compare(old, new, align=True)) > 0
    assert ran_during(lambda: sum(range(10**5))) == 0  # Python code holds the GIL


def test_lists_without_numpy():
    script = ("import sys; sys.modules['numpy'] = None; import piclib; "
              f"d = piclib.read_drawing({str(OLD)!r}); "
              "assert type(d.columns) is list and d.columns[1] == [500, 100, 1, 500, 400, 1, 0, 0, 0]; "
              "print('lists')")
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=dict(os.environ))
    assert (run.returncode, run.stdout, run.stderr) == (0, "lists\n", "")


def test_module_metadata():
    assert piclib.__version__.count(".") == 2
    assert issubclass(piclib.ReadError, piclib.Error) and issubclass(piclib.WriteError,
                                                                       piclib.Error)


def test_the_readme_session(tmp_path, monkeypatch):
    import doctest
    import shutil

    readme = Path(os.environ.get("PICLIB_README", Path(__file__).parents[2] / "README.md"))
    text = readme.read_text()
    section = text[text.index("## Python"):]
    session = section[section.index("```pycon\n") + len("```pycon\n"):]
    session = session[:session.index("```")]
    assert session.count(">>>") >= 10
    if numpy is None:
        pytest.skip("the session shows NumPy arrays; NumPy is not installed")
    for name in ("OLD.pic", "NEW.pic"):
        shutil.copy(EXAMPLES / name, tmp_path / name)
    monkeypatch.chdir(tmp_path)
    test = doctest.DocTestParser().get_doctest(session, {}, "README", str(readme), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert runner.summarize(verbose=False) == (0, len(test.examples))
