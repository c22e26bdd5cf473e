// The DOS driver: blocks written and read back, short last blocks, positions at any offset,
// rewriting in place and the operations a flat file refuses.

#include "runtime/files/DosFile.h"
#include "runtime/files/Errors.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tvx::DosFile;

// Same fixture pattern as the line tests: a private mkdtemp directory, removed with its contents
// on teardown.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/tvx-dos-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        path_ = dir_ + "/WMFINFIL";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The declared size is the block size. The record buffer holds one block, and every read or
    // write moves at most that many bytes.
    tvx::FileDecl decl(int size) const { return DosFile::blockDeclaration("WMFF", path_, size); }
    void writeRaw(const std::string& bytes) const
    {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    std::string readRaw() const
    {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Binary content with zeros, high bytes and no repetition within a block.
    static std::string content(std::size_t n)
    {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return s;
    }
    // Only the first bytesRead() bytes of the buffer come from the file. A short last block fills
    // fewer than the block size.
    static std::string block(const DosFile& f) { return std::string(f.record(), f.bytesRead()); }

    std::string dir_;
    std::string path_;
};

// The file splits into fileSize / blockSize blocks, rounded up. For example, 20 bytes in 8-byte
// blocks give 8, 8 and 4, so there are 3 blocks with lastBytes 4.
struct WalkCase {
    const char* name;
    int blockSize;
    std::size_t fileSize;
    std::int64_t blocks;
    int lastBytes; // bytes of the last block read forward
};

class DosWalkTest : public DosTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(DosWalkTest, ForwardAndBackwardCoverTheFile)
{
    const WalkCase& c = GetParam();
    const std::string bytes = content(c.fileSize);
    writeRaw(bytes);
    DosFile f(decl(c.blockSize));
    ASSERT_EQ(f.open(0x40), 0);
    // The block count is available right after open, and a short last block counts as one.
    EXPECT_EQ(f.records(), c.blocks);

    std::string forward;
    std::int64_t count = 0;
    ASSERT_EQ(f.setRecordOrder(), 0);
    while (f.next() == 0) {
        ++count;
        // Each block's position is its 1-based byte offset. With 8-byte blocks these are 1, 9, 17.
        EXPECT_EQ(f.position(), static_cast<std::int64_t>(forward.size()) + 1);
        forward += block(f);
        // Whatever the file did not fill is zero, not left over from the previous block.
        EXPECT_EQ(std::string(f.record() + f.bytesRead(), c.blockSize - f.bytesRead()),
                  std::string(c.blockSize - f.bytesRead(), '\0'));
    }
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(tvx::fileerrors::code(), 33);
    EXPECT_EQ(forward, bytes);
    EXPECT_EQ(count, c.blocks);
    // An empty file has no last block, so lastBytes is checked only when a block was read.
    if (count > 0) {
        EXPECT_EQ(f.bytesRead(), c.lastBytes);
    }

    // Backward the blocks are the same ones, the short one first.
    std::string backward;
    ASSERT_EQ(f.setRecordOrder(), 0);
    bool first = true;
    // Reading backward starts at the end, so the first block read is the short one. Inserting each
    // block at the front rebuilds the file.
    while (f.previous() == 0) {
        if (first) {
            EXPECT_EQ(f.bytesRead(), c.lastBytes);
        }
        first = false;
        backward.insert(0, block(f));
    }
    EXPECT_EQ(backward, bytes);
}

// PictureBuffer splits 12345 bytes into blocks of 5000, 5000 and 2345.
INSTANTIATE_TEST_SUITE_P(Files, DosWalkTest,
                         ::testing::Values(WalkCase{"Empty", 8, 0, 0, 0},
                                           WalkCase{"OneFullBlock", 8, 8, 1, 8},
                                           WalkCase{"ShortLastBlock", 8, 20, 3, 4},
                                           WalkCase{"OneLong", 4, 4, 1, 4},
                                           WalkCase{"ShorterThanABlock", 4, 3, 1, 3},
                                           WalkCase{"PictureBuffer", 5000, 12345, 3, 2345}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DosTest, AddedBlocksRoundTrip)
{
    DosFile f(decl(8));
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(0x42), 0);
    const std::string data = content(24);
    std::vector<std::int64_t> positions;
    for (int i = 0; i < 3; ++i) {
        // Fills the buffer with bytes i*8 to i*8+7 of data for each added block.
        data.copy(f.record(), 8, i * 8);
        ASSERT_EQ(f.add(), 0);
        positions.push_back(f.position());
    }
    EXPECT_EQ(positions, (std::vector<std::int64_t>{1, 9, 17}));
    ASSERT_EQ(f.close(), 0);
    // The blocks are stored end to end with no separators.
    EXPECT_EQ(readRaw(), data);

    ASSERT_EQ(f.open(0x40), 0);
    // A read by position also sets the place for next and previous.
    ASSERT_EQ(f.getPosition(9), 0);
    EXPECT_EQ(block(f), data.substr(8, 8));
    ASSERT_EQ(f.next(), 0); // the sequence continues after a read by position
    EXPECT_EQ(block(f), data.substr(16, 8));
    ASSERT_EQ(f.previous(), 0);
    EXPECT_EQ(block(f), data.substr(8, 8));

    // Any offset can be read; at the end only what is there.
    ASSERT_EQ(f.getPosition(4), 0);
    // Position 4 is offset 3, so the 8 bytes read span the end of the first added block and the
    // start of the second.
    EXPECT_EQ(block(f), data.substr(3, 8));
    ASSERT_EQ(f.getPosition(22), 0);
    // Position 22 is offset 21, and only 3 of the 24 bytes remain, so bytesRead is 3.
    EXPECT_EQ(block(f), data.substr(21));
    // Position 25 is one past the last byte at position 24, and 0 is below the range. Both give 35
    // and leave the buffer as it was.
    EXPECT_EQ(f.getPosition(25), 35);
    EXPECT_EQ(f.getPosition(0), 35);
    EXPECT_EQ(block(f), data.substr(21)); // a failed read leaves the buffer

    // A saved state resumes its sequence after other reads.
    ASSERT_EQ(f.setRecordOrder(9), 0);
    ASSERT_EQ(f.next(), 0);
    const tvx::FileState saved = f.saveState();
    ASSERT_EQ(f.getPosition(1), 0);
    ASSERT_EQ(f.restoreState(saved), 0);
    ASSERT_EQ(f.next(), 0);
    EXPECT_EQ(block(f), data.substr(16, 8));
}

TEST_F(DosTest, PutRewritesTheCurrentBlockInPlace)
{
    // 24 bytes of 'x' make three 8-byte blocks.
    writeRaw(std::string(24, 'x'));
    DosFile f(decl(8));
    ASSERT_EQ(f.open(0x42), 0);
    // put rewrites the current block, so it gives 33 while no block has been read.
    EXPECT_EQ(f.put(), 33); // nothing read yet
    ASSERT_EQ(f.getPosition(9), 0);
    std::string("ABCDEFGH").copy(f.record(), 8);
    ASSERT_EQ(f.put(), 0);
    ASSERT_EQ(f.close(), 0);
    // Only the second block changed, and the length of the file stayed the same.
    EXPECT_EQ(readRaw(), std::string(8, 'x') + "ABCDEFGH" + std::string(8, 'x'));

    ASSERT_EQ(f.open(0x40), 0);
    ASSERT_EQ(f.getPosition(1), 0);
    // In this open mode put and add both give 5, and the file stays 24 bytes.
    EXPECT_EQ(f.put(), 5);
    EXPECT_EQ(f.add(), 5);
    EXPECT_EQ(readRaw().size(), 24u);
}

TEST_F(DosTest, ErrorsAndUnsupportedOperations)
{
    DosFile f(decl(4));
    // A missing file gives 2. The unopened instance then answers 37 to reads and -1 to records.
    EXPECT_EQ(f.open(0x42), 2);
    EXPECT_EQ(f.next(), 37);
    EXPECT_EQ(f.getPosition(1), 37);
    EXPECT_EQ(f.records(), -1);
    f.setName(dir_ + "/missing/logo.wmf");
    EXPECT_EQ(f.open(0x42), 3);
    EXPECT_EQ(f.create(), 3);
    // Restores the real path before the remaining checks create the file there.
    f.setName(path_);

    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(0x42), 0);
    EXPECT_EQ(f.open(0x42), 52);
    // A freshly created file is empty, so next gives 33 at once.
    EXPECT_EQ(f.next(), 33); // an empty file
    // put is not on this list because a flat file rewrites blocks in place. The rest must each
    // refuse with 47.
    const std::vector<std::pair<const char*, int>> refused = {
        {"get", f.get(0)},
        {"set", f.set(0)},
        {"setAt", f.setAt(0, 1)},
        {"setFromRecord", f.setFromRecord(0)},
        {"delete", f.deleteRecord()},
        {"hold", f.hold()},
        {"build", f.build()},
        {"pack", f.pack()},
    };
    for (const auto& [op, code] : refused)
        EXPECT_EQ(code, 47) << op;
    // send and flush are accepted with 0.
    EXPECT_EQ(f.send("Recover=10"), 0);
    EXPECT_EQ(f.flush(), 0);
}

TEST_F(DosTest, BlockSizeMustBeAboveZero)
{
    writeRaw(std::string(24, 'x'));
    // Zero and a negative size are both rejected.
    for (const int size : {0, -8}) {
        DosFile f(decl(size));
        // open refuses with 47 and leaves the instance closed, and the driver text states the
        // rule.
        EXPECT_EQ(f.open(0x42), 47) << size;
        EXPECT_FALSE(f.isOpen()) << size;
        EXPECT_TRUE(tvx::fileerrors::driverText().contains(QStringLiteral("above zero"))) << size;
        EXPECT_EQ(f.records(), -1) << size; // not open: no division by the block size
        EXPECT_EQ(f.previous(), 37) << size;
    }
}

} // namespace
