#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/png_writer.h"
#include "support/temp_folder.h"

namespace {
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t EntriesIn(const std::string& folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Noise, so that the PNG is about as large as the pixels.
std::vector<uint8_t> Noise(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    uint32_t x = 12345;
    for (auto& byte : rgba) byte = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    return rgba;
}

// Files written by this process may grow to `bytes` only while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
}

// Every way a write can fail is reported with the file and the system's
// reason, and never leaves a partial file under the final name: an earlier
// file of that name stays as it was, and no temporary file is left behind.
TEST(PngWriter, FailedWritesSayWhyAndLeaveNoPartialFile)
{
    TempFolder folder;
    const std::string existing = folder.file("frame.png");
    std::ofstream(existing) << "an earlier picture";
    const std::vector<uint8_t> picture = Noise(256, 256);

    const struct {
        const char* what;
        std::string path;
        rlim_t sizeLimit; // 0: none
        std::string error;
    } cases[] = {
        {"a full device", "/dev/full", 0, "/dev/full: No space left on device"},
        {"a file that cannot grow", existing, 4096, existing + ": File too large"},
        {"a missing folder", folder.file("no/such.png"), 0, folder.file("no/such.png") + ": No such file or directory"},
        {"a folder", folder.path(), 0, folder.path() + ": is a folder"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool written = false;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit) limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            written = WritePng(c.path, 256, 256, picture.data(), &error);
        }
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(Contents(existing), "an earlier picture") << c.what;
        EXPECT_EQ(EntriesIn(folder.path()), 1u) << c.what << ": a temporary file was left";
    }

    // A whole picture replaces the earlier file and says so.
    bool replaced = false;
    std::string error;
    ASSERT_TRUE(WritePng(existing, 256, 256, picture.data(), &error, &replaced)) << error;
    EXPECT_TRUE(replaced);
    EXPECT_EQ(Contents(existing).substr(1, 3), "PNG");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
    ASSERT_TRUE(WritePng(folder.file("new.png"), 8, 8, picture.data(), &error, &replaced)) << error;
    EXPECT_FALSE(replaced);
    EXPECT_EQ(std::filesystem::status(folder.file("new.png")).permissions(),
              std::filesystem::status(existing).permissions());
}

TEST(PngWriter, SizesTheEncoderCannotCountAreRefusedBeforeEncoding)
{
    EXPECT_TRUE(PngSizeEncodable(1, 1));
    EXPECT_TRUE(PngSizeEncodable(16384, 16384));
    EXPECT_FALSE(PngSizeEncodable(32080, 26338)); // a contact sheet of every 0.02 s at 320x240
    EXPECT_FALSE(PngSizeEncodable(0, 10));
    std::string error;
    const uint8_t pixel[4] = {};
    EXPECT_FALSE(WritePng("/nonexistent/x.png", 40000, 40000, pixel, &error));
    EXPECT_EQ(error, "/nonexistent/x.png: a picture of 40000x40000 cannot be written as PNG");
}
