/*
 * Exercises FileStream against real files in a temporary directory that is made fresh for each
 * test and deleted afterwards. The tests follow a stream from closed to open and back, and check
 * what reads, writes, positions and sizes report through the return value and the out parameters.
 * The last test checks to_windows_filename on its own, without a stream.
 */
#include "plinth/file_stream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace plinth;

namespace {

class PlinthFileStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal. After the call it holds the real directory name.
        char pattern[] = "/tmp/plinth-fs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = dir_ + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return path;
    }
    std::string dir_;
};

TEST_F(PlinthFileStream, ClosedStreamReadsEndOfStream)
{
    FileStream stream;
    char buffer[4];
    // An odd start value shows whether a call touches the count: on a closed stream both Read and
    // Write answer SR_EOS and leave 77 in place.
    std::size_t count = 77;
    int error = 0;
    EXPECT_EQ(stream.GetState(), SS_CLOSED);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, &count, &error), SR_EOS);
    EXPECT_EQ(stream.Write("x", 1, &count, &error), SR_EOS);
    EXPECT_EQ(count, 77u);
    uint64_t value = 0;
    EXPECT_FALSE(stream.GetSize(&value));
    EXPECT_FALSE(stream.GetPosition(&value));
    EXPECT_FALSE(stream.SetPosition(0));
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(stream.DisableBuffering());
}

TEST_F(PlinthFileStream, ReadUntilEndLeavesCountAtEnd)
{
    const std::string path = write("data.bin", "hello");
    FileStream stream;
    int error = 0;
    ASSERT_TRUE(stream.Open(path, "rb", &error));
    EXPECT_EQ(stream.GetState(), SS_OPEN);
    char buffer[16];
    std::size_t count = 0;
    // Asking for zero bytes is a success with count 0, not an end of stream, even though the file
    // still has data.
    EXPECT_EQ(stream.Read(buffer, 0, &count, &error), SR_SUCCESS);
    EXPECT_EQ(count, 0u);
    count = 99;
    // A short read counts as success: 16 bytes are asked for and 5 arrive. SR_EOS comes only from
    // the next call, which finds nothing left.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, &count, &error), SR_SUCCESS);
    EXPECT_EQ(count, 5u);
    count = 99;
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, &count, &error), SR_EOS);
    EXPECT_EQ(count, 99u) << "end of file leaves the count";
    stream.Close();
    EXPECT_EQ(stream.GetState(), SS_CLOSED);
}

TEST_F(PlinthFileStream, WritePositionSizeAndAvailable)
{
    FileStream stream;
    int error = 0;
    // The mode w+b creates the file and allows reading too, which the read back at the end of this
    // test needs.
    ASSERT_TRUE(stream.Open(dir_ + "/out.bin", "w+b", &error));
    std::size_t written = 0;
    EXPECT_EQ(stream.Write("abcdef", 6, &written, &error), SR_SUCCESS);
    EXPECT_EQ(written, 6u);
    EXPECT_TRUE(stream.Flush());
    uint64_t size = 0, position = 0, available = 0;
    EXPECT_TRUE(stream.GetSize(&size));
    EXPECT_EQ(size, 6u);
    EXPECT_TRUE(stream.SetPosition(2));
    EXPECT_TRUE(stream.GetPosition(&position));
    EXPECT_EQ(position, 2u);
    // Available is what lies between the position and the end: 6 - 2 = 4, which is also why the
    // 8-byte read below returns just "cdef".
    EXPECT_TRUE(stream.GetAvailable(&available));
    EXPECT_EQ(available, 4u);
    char buffer[8] = {};
    std::size_t count = 0;
    EXPECT_EQ(stream.Read(buffer, 8, &count, &error), SR_SUCCESS);
    EXPECT_EQ(std::string(buffer, count), "cdef");
}

TEST_F(PlinthFileStream, SizesAboveFourGigabytesAreExact)
{
    const std::string path = dir_ + "/sparse.bin";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 5 GiB + 3 is 5368709123. Cut to 32 bits it would become 1073741827, so a narrowed size or
    // offset anywhere on the way shows up as a wrong number.
    const off_t size = 5LL * 1024 * 1024 * 1024 + 3;
    const bool sized = ftruncate(fd, size) == 0;
    ::close(fd);
    if (!sized)
        GTEST_SKIP() << "no sparse files here";
    FileStream stream;
    int error = 0;
    ASSERT_TRUE(stream.Open(path, "rb", &error));
    uint64_t got = 0;
    ASSERT_TRUE(stream.GetSize(&got));
    EXPECT_EQ(got, static_cast<uint64_t>(size));
    EXPECT_TRUE(stream.SetPosition(static_cast<uint64_t>(size) - 1));
    uint64_t position = 0;
    EXPECT_TRUE(stream.GetPosition(&position));
    EXPECT_EQ(position, static_cast<uint64_t>(size) - 1);
}

TEST_F(PlinthFileStream, OpenFailuresGiveErrors)
{
    FileStream stream;
    int error = 0;
    EXPECT_FALSE(stream.Open(dir_ + "/bad\xFF\xFE.txt", "rb", &error));
    // A name that is not valid UTF-8 gives -1, apart from system error codes such as the ENOENT
    // expected below.
    EXPECT_EQ(error, -1);
    EXPECT_FALSE(stream.Open(dir_ + "/missing.txt", "rb", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(stream.GetState(), SS_CLOSED);
}

TEST_F(PlinthFileStream, FileNamesBecomeAbsoluteWithSlashes)
{
    std::string out;
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_TRUE(to_windows_filename("a/b.txt", out));
    EXPECT_EQ(out, cwd + "/a/b.txt");
    ASSERT_TRUE(to_windows_filename("a\\b.txt", out));
    EXPECT_EQ(out, cwd + "/a/b.txt");
    // Dot segments are resolved from the text alone: "y/.." cancels out although /x/y need not
    // exist.
    ASSERT_TRUE(to_windows_filename("/x/./y/../z", out));
    EXPECT_EQ(out, "/x/z");
    ASSERT_TRUE(to_windows_filename("/\xE4\xB8\xAD.txt", out));
    EXPECT_EQ(out, "/\xE4\xB8\xAD.txt");
    // These two bytes are an overlong UTF-8 form of the slash. They are refused and not taken as a
    // separator.
    EXPECT_FALSE(to_windows_filename("\xC0\xAF", out));
    EXPECT_FALSE(to_windows_filename(nullptr, out));
}

} // namespace
