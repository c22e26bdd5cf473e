// The ASCII driver: lines written and read back byte for byte, line endings, long lines,
// positions and the operations a line file refuses.

#include "runtime/files/AsciiFile.h"
#include "runtime/files/Errors.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tvx::AsciiFile;
using tvx::FileDecl;

// Each test gets its own directory from mkdtemp, so tests never share a file. TearDown removes
// that directory and everything in it.
class AsciiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // and not a string literal.
        char dir[] = "/tmp/tvx-ascii-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        path_ = dir_ + "/adresar.csv";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    FileDecl decl(int width = 1024) const
    {
        // The width is the size of the record buffer. A line longer than the width is cut when
        // read, as the test with a width of 8 shows.
        return AsciiFile::lineDeclaration("CSV", path_, width);
    }

    void writeRaw(const std::string& bytes) const
    {
        // Writes bytes straight to the file, past the driver, so read tests can start from exact
        // content, including mixed or missing line endings.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    std::string readRaw() const
    {
        std::ifstream in(path_, std::ios::binary);
        // Reads in binary mode so that CR LF pairs come back unchanged for comparison.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static void setLine(AsciiFile& f, const std::string& text)
    {
        // Clearing first keeps a shorter line from inheriting the tail of a longer one, since copy
        // writes only text.size() bytes and adds no terminator.
        f.clearRecord();
        text.copy(f.record(), text.size());
    }
    static std::string line(const AsciiFile& f)
    {
        // The whole buffer is taken, then its padding spaces are stripped. For an all-space
        // buffer, find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an empty
        // line.
        std::string s(f.record(), static_cast<std::size_t>(f.recordSize()));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // Every line from the start, in order; forward (next) or backward (previous).
    static std::vector<std::string> readAll(AsciiFile& f, bool backward = false)
    {
        std::vector<std::string> out;
        // setRecordOrder() with no argument restarts the sequence, so readAll can run twice on one
        // open file. When going backward, previous starts at the last line.
        EXPECT_EQ(f.setRecordOrder(), 0);
        while ((backward ? f.previous() : f.next()) == 0)
            out.push_back(line(f));
        // The loop stops at the first non-zero return. These checks make sure that stop was the
        // end of the file, with code 33, and not some other failure.
        EXPECT_TRUE(f.eof());
        EXPECT_EQ(tvx::fileerrors::code(), 33);
        return out;
    }

    std::string dir_;
    std::string path_;
};

// "Žluťoučký kůň" and "Příliš" in Windows-1250.
const std::string kHorse = "\x8El\x75\x9Dou\xE8k\xFD k\xF9\xF2";
const std::string kTooMuch = "P\xF8\xEDli\x9A";

TEST_F(AsciiTest, WrittenLinesReadBackByteExact)
{
    const std::vector<std::string> lines = {
        "\"N\xE1zev\",\"Ulice\",\"M\xECsto\"", // a CSV header: "Název","Ulice","Město"
        "\"" + kHorse + "\",\"\",\"" + kTooMuch + "\"",
        "",
        "   leading spaces stay",
        "\"value with \"\" quote\"",
    };
    AsciiFile f(decl());
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(0x22), 0);
    for (const auto& l : lines)
        ASSERT_EQ((setLine(f, l), f.add()), 0);
    // Trailing spaces are the padding of the buffer and are not written.
    ASSERT_EQ((setLine(f, "trailing   "), f.add()), 0);
    ASSERT_EQ(f.close(), 0);

    // Every line, the empty one included, is written with a CR LF after it, so the empty line
    // becomes a bare CR LF.
    std::string expected;
    for (const auto& l : lines)
        expected += l + "\r\n";
    expected += "trailing\r\n";
    EXPECT_EQ(readRaw(), expected);

    ASSERT_EQ(f.open(0x40), 0);
    std::vector<std::string> all = lines;
    all.push_back("trailing");
    EXPECT_EQ(readAll(f), all);
    // Reading backward from the end must give the same lines in reverse.
    EXPECT_EQ(readAll(f, true), std::vector<std::string>(all.rbegin(), all.rend()));
    // Five listed lines plus "trailing" make six.
    EXPECT_EQ(f.records(), 6);
}

struct EndingCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Runs the same read test once for each byte layout below, reusing AsciiTest's directory and
// helpers.
class AsciiEndingTest : public AsciiTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(AsciiEndingTest, ReadsLines)
{
    writeRaw(GetParam().bytes);
    AsciiFile f(decl());
    ASSERT_EQ(f.open(0x40), 0);
    const auto& want = GetParam().lines;
    EXPECT_EQ(readAll(f), want);
    // Backward reads must find the same line starts as forward reads, whatever the line endings.
    EXPECT_EQ(readAll(f, true), std::vector<std::string>(want.rbegin(), want.rend()));
    EXPECT_EQ(f.records(), static_cast<std::int64_t>(want.size()));
}

// A bare LF ends a line just as CR LF does. A lone CR is kept as data, so "a\rb\r\n" is one line.
// "\r\n\r\nx\r\n\n" gives four lines: two empty ones, then x, then one more empty line. An unended
// last line still counts. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Endings, AsciiEndingTest,
    ::testing::Values(EndingCase{"Empty", "", {}}, EndingCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      EndingCase{"Lf", "a\nb\n", {"a", "b"}},
                      EndingCase{"Mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
                      EndingCase{"LastLineUnended", "a\r\n" + kHorse, {"a", kHorse}},
                      EndingCase{"EmptyLines", "\r\n\r\nx\r\n\n", {"", "", "x", ""}},
                      EndingCase{"LoneCrIsData", "a\rb\r\n", {"a\rb"}},
                      EndingCase{"OnlyCrLf", "\r\n", {""}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AsciiTest, LongLineIsCutAndTheNextLineFollows)
{
    // With width 8, the 12-byte first line is cut to "01234567" and its last four bytes are
    // dropped. The next read starts at "xy", not at "89AB".
    writeRaw("0123456789AB\r\nxy\r\n12345678\r\n");
    AsciiFile f(decl(8));
    ASSERT_EQ(f.open(0x40), 0);
    ASSERT_EQ(f.setRecordOrder(), 0);
    ASSERT_EQ(f.next(), 0);
    EXPECT_EQ(std::string(f.record(), 8), "01234567");
    EXPECT_TRUE(f.truncated());
    ASSERT_EQ(f.next(), 0);
    // A shorter line is padded with spaces up to the width, and it is not marked as truncated.
    EXPECT_EQ(std::string(f.record(), 8), "xy      ");
    EXPECT_FALSE(f.truncated());
    ASSERT_EQ(f.next(), 0); // exactly the width is not cut
    EXPECT_EQ(std::string(f.record(), 8), "12345678");
    EXPECT_FALSE(f.truncated());
    // After three lines, next returns 33. records counts each line once, the cut one included.
    EXPECT_EQ(f.next(), 33);
    EXPECT_EQ(f.records(), 3);
}

TEST_F(AsciiTest, PositionsRereadLines)
{
    AsciiFile f(decl());
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(0x42), 0);
    std::vector<std::int64_t> positions;
    for (const char* l : {"first", "second", "third"}) {
        ASSERT_EQ((setLine(f, l), f.add()), 0);
        // After add, position is the 1-based byte offset where the added line starts.
        positions.push_back(f.position());
    }
    // "first\r\n" is 7 bytes, so "second" starts at offset 7, which is position 8. "second\r\n" is
    // 8 bytes, so "third" starts at position 16.
    EXPECT_EQ(positions, (std::vector<std::int64_t>{1, 8, 16}));

    ASSERT_EQ(f.getPosition(positions[1]), 0);
    EXPECT_EQ(line(f), "second");
    ASSERT_EQ(f.next(), 0); // the sequence continues after a read by position
    EXPECT_EQ(line(f), "third");

    // getPosition needs a line start. Position 3 falls inside "first", 0 is below the 1-based
    // range and 1000 is past the end, and each gives 35.
    EXPECT_EQ(f.getPosition(3), 35); // inside a line
    EXPECT_EQ(f.getPosition(0), 35);
    EXPECT_EQ(f.getPosition(1000), 35);
    EXPECT_EQ(line(f), "third"); // a failed read leaves the buffer

    // Record order from a position, and from inside a line (the next line follows).
    ASSERT_EQ(f.setRecordOrder(positions[1]), 0);
    ASSERT_EQ(f.next(), 0);
    EXPECT_EQ(line(f), "second");
    // positions[1] + 2 is 10, which is inside "second", so the sequence starts with the next line,
    // "third".
    ASSERT_EQ(f.setRecordOrder(positions[1] + 2), 0);
    ASSERT_EQ(f.next(), 0);
    EXPECT_EQ(line(f), "third");

    // A saved state resumes its sequence after other reads.
    ASSERT_EQ(f.setRecordOrder(), 0);
    ASSERT_EQ(f.next(), 0);
    // The state is saved after reading "first". Restoring it brings back both the buffer and the
    // place in the sequence, even though "third" was read in between.
    const tvx::FileState saved = f.saveState();
    ASSERT_EQ(f.getPosition(positions[2]), 0);
    ASSERT_EQ(f.restoreState(saved), 0);
    EXPECT_EQ(line(f), "first");
    ASSERT_EQ(f.next(), 0);
    EXPECT_EQ(line(f), "second");
}

TEST_F(AsciiTest, TwoOpensAppendWholeLines)
{
    // Like two threads writing the error log: neither overwrites the other's lines.
    AsciiFile a(decl());
    // Two separate instances on the same path, each with its own buffer and open.
    AsciiFile b(decl());
    ASSERT_EQ(a.create(), 0);
    ASSERT_EQ(a.open(0x42), 0);
    ASSERT_EQ(b.open(0x42), 0);
    ASSERT_EQ((setLine(a, "a1"), a.add()), 0);
    ASSERT_EQ((setLine(b, "b1"), b.add()), 0);
    ASSERT_EQ((setLine(a, "a2"), a.add()), 0);
    // The raw file holds the lines in the order they were added across both instances, and neither
    // instance wrote over a line from the other.
    EXPECT_EQ(readRaw(), "a1\r\nb1\r\na2\r\n");
    // b sees a's later line too.
    EXPECT_EQ(readAll(b), (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST_F(AsciiTest, CStringLineEndsAtItsZero)
{
    FileDecl d = decl(16);
    // Making the first field a CString changes how a line ends: at the first zero byte rather than
    // at the last non-space.
    d.fields[0].type = tvx::FieldType::CString;
    AsciiFile f(d);
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(0x42), 0);
    f.clearRecord();
    std::string("ab  ").copy(f.record(), 4); // spaces before the zero are data
    ASSERT_EQ(f.add(), 0);
    EXPECT_EQ(readRaw(), "ab  \r\n");
    ASSERT_EQ(f.setRecordOrder(), 0);
    ASSERT_EQ(f.next(), 0);
    // After reading, the line's four bytes are followed by a zero in the buffer.
    EXPECT_EQ(std::string(f.record(), 5), std::string("ab  \0", 5));
}

TEST_F(AsciiTest, ErrorsAndUnsupportedOperations)
{
    AsciiFile f(decl());
    // The file has not been created yet. open returns 2, and fileerrors::code() holds the same
    // value.
    EXPECT_EQ(f.open(0x42), 2);
    EXPECT_EQ(tvx::fileerrors::code(), 2);
    // After a failed open the instance stays unopened: next and add answer 37, and records answers
    // -1.
    EXPECT_EQ(f.next(), 37);
    EXPECT_EQ(f.add(), 37);
    EXPECT_EQ(f.records(), -1);

    AsciiFile elsewhere(decl());
    elsewhere.setName(dir_ + "/missing/x.csv");
    // A missing directory gives 3 for both open and create, which differs from the 2 for a missing
    // file.
    EXPECT_EQ(elsewhere.open(0x42), 3);
    EXPECT_EQ(elsewhere.create(), 3);

    // Creating replaces an existing file.
    writeRaw("old\r\n");
    // create truncates the existing file to zero bytes.
    ASSERT_EQ(f.create(), 0);
    EXPECT_EQ(readRaw(), "");

    ASSERT_EQ(f.open(0x40), 0);
    // Opening an instance that is already open, or creating through it, gives 52.
    EXPECT_EQ(f.open(0x40), 52);
    EXPECT_EQ(f.create(), 52);
    EXPECT_EQ((setLine(f, "x"), f.add()), 5); // opened read only
    // The empty raw file shows the refused add wrote nothing.
    EXPECT_EQ(readRaw(), "");

    // The calls run in list order while the vector is built. Each must refuse with 47, and the
    // streamed name tells which one did not.
    const std::vector<std::pair<const char*, int>> refused = {
        {"get", f.get(0)},        {"set", f.set(0)},    {"setFromRecord", f.setFromRecord(0)},
        {"setAt", f.setAt(0, 1)}, {"put", f.put()},     {"delete", f.deleteRecord()},
        {"hold", f.hold()},       {"build", f.build()}, {"pack", f.pack()},
    };
    for (const auto& [op, code] : refused)
        EXPECT_EQ(code, 47) << op;
    EXPECT_FALSE(tvx::fileerrors::driverText().isEmpty());
    // send is accepted with 0, and afterwards the error code reads 0.
    EXPECT_EQ(f.send("FULLBUILD=on"), 0);
    EXPECT_EQ(tvx::fileerrors::code(), 0);

    // removeFile is refused with 52 while the file is open, and succeeds after close and setName.
    EXPECT_EQ(f.removeFile(), 52);
    ASSERT_EQ(f.close(), 0);
    ASSERT_EQ(f.rename(dir_ + "/sklad.csv"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/sklad.csv"));
    EXPECT_EQ(f.open(0x42), 2); // the instance keeps its own name
    f.setName(dir_ + "/sklad.csv");
    ASSERT_EQ(f.removeFile(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/sklad.csv"));
}

} // namespace
