// zxmaze-cli when a file cannot be written: the message naming the file and its kind, the status,
// what stays as it was, which runs of a --count call still happen, that a run's line follows its
// written listing at once, and that a picture follows only a written listing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "support/cli_call.hpp"
#include "support/png_digest.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

namespace fs = std::filesystem;

// Planted as an older listing, ending in \r\n as the listing's lines do; each test that uses it
// expects these exact bytes back, so a failed write must leave the earlier file untouched.
const std::string kPrevious = "the previous listing\r\n";

// Mode 0444 makes opening the existing listing for writing fail. The run stops there: stdout stays
// empty because the run's line follows only a written listing, and p.png never appears because a
// picture follows only a written listing.
TEST(ListingError, ReadOnlyListingIsKeptAndNoPictureWritten) {
    TempDir dir;
    WriteFile(dir.File("labirint.txt"), kPrevious);
    ASSERT_EQ(::chmod(dir.File("labirint.txt").c_str(), 0444), 0);
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--png", "p.png"}));
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing 'labirint.txt': File access denied.\n");
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), kPrevious);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
}

// The path passed to --output, and the reason text expected after the quoted path in the message,
// including its closing period.
struct PathCase {
    const char* name;
    const char* output;
    const char* error;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ListingPathError : public ::testing::TestWithParam<PathCase> {};

// Each case starts with an empty "folder". Afterwards it must be the only entry and still empty,
// so the failure creates no missing directory, writes nothing inside folder and never reaches
// p.png.
TEST_P(ListingPathError, StopsWithItsMessage) {
    TempDir dir;
    fs::create_directory(dir.Path() / "folder");
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--output", GetParam().output, "--png", "p.png"}));
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, std::string("zxmaze-cli: cannot write listing '") + GetParam().output + "': " + GetParam().error + "\n");
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(ListFolder(dir.Path() / "folder").empty());
}

// A path under a directory that does not exist reads "Invalid filename.", while a directory
// standing at the listing's own path reads "File access denied.".
INSTANTIATE_TEST_SUITE_P(Table, ListingPathError,
                         ::testing::Values(PathCase{"MissingFolder", "missing/labirint.txt", "Invalid filename."},
                                           PathCase{"FolderInItsPlace", "folder", "File access denied."}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// DeviceNode builds the node inside its own TempDir. An empty result means none could be made or
// used, so the test is skipped rather than failed. Every write to this device fails, and the tool
// reports that as Disk full.
TEST(ListingError, FullDeviceIsDiskFull) {
    TempDir dir;
    TempDir device;
    const std::string full = DeviceNode(device, "full", 7, "/dev/full");
    if (full.empty()) GTEST_SKIP() << "no full device can be made or used here";
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--output", full}));
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing '" + full + "': Disk full.\n");
}

// A 64k tmpfs gives a file system that a large listing cannot fit in. Mounting needs privileges,
// so the test skips without them.
TEST(ListingError, FullFileSystemKeepsThePreviousListing) {
    TempDir dir;
    const std::string mnt = dir.File("mnt");
    fs::create_directory(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    }
    // The guard is declared after dir, so it is destroyed first and the mount is detached before
    // the temporary directory is removed, even when an ASSERT returns early. MNT_DETACH lets the
    // unmount succeed while the mount is still busy.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mnt};
    // A small run first leaves a listing that fits, so the big run has something it must keep.
    const CliCall small = RunCliIn(mnt, SmallRunWith({}));
    ASSERT_EQ(small.status, 0) << small.err;
    const std::string previous = ReadFile(mnt + "/labirint.txt");
    // 128 x 128 cells make a listing of about 67 KB: more than the whole file system holds.
    const CliCall big = RunCliIn(mnt, {"--seed", "2", "--columns", "128", "--rows", "128"});
    EXPECT_EQ(big.status, 1);
    EXPECT_EQ(big.out, "");
    EXPECT_EQ(big.err, "zxmaze-cli: cannot write listing 'labirint.txt': Disk full.\n");
    // The big run's failure leaves the earlier bytes in place, and the ListFolder check below
    // shows no partial or extra file remains.
    EXPECT_EQ(ReadFile(mnt + "/labirint.txt"), previous);
    EXPECT_EQ(ListFolder(mnt), std::vector<std::string>{"labirint.txt"});
}

// --- The picture -------------------------------------------------------------------------------

struct PictureCase {
    // The path passed to --png and the reason without its period, which the expected message
    // appends.
    const char* name;
    const char* png;
    const char* reason;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureError : public ::testing::TestWithParam<PictureCase> {};

// The listing is written, then the picture fails: the run's line is out already, the picture's
// message follows it.
TEST_P(PictureError, StopsAfterTheListing) {
    TempDir dir;
    fs::create_directory(dir.Path() / "folder");
    WriteFile(dir.File("old.png"), "old picture");
    // The ReadOnlyFile case fails on old.png itself. The other cases use it to show that an
    // unrelated picture is left as it was.
    ASSERT_EQ(::chmod(dir.File("old.png").c_str(), 0444), 0);
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--png", GetParam().png}));
    EXPECT_EQ(call.status, 1);
    // Exactly one line, seed 1's, which was printed after the listing and before the picture was
    // attempted.
    EXPECT_TRUE(std::regex_match(call.out, std::regex("seed 1: Maximal volume of nodes: [0-9]+\n"))) << call.out;
    EXPECT_EQ(call.err, std::string("zxmaze-cli: cannot write picture '") + GetParam().png + "': " +
                            GetParam().reason + ".\n");
    // rfind with position 0 is 0 only when the file begins with the listing header, so the listing
    // was fully written before the picture failed.
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")).rfind("; maze 10x8\r\n", 0), 0U);
    EXPECT_EQ(ReadFile(dir.File("old.png")), "old picture");
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"folder", "labirint.txt", "old.png"}));
}

INSTANTIATE_TEST_SUITE_P(Table, PictureError,
                         ::testing::Values(PictureCase{"MissingFolder", "missing/p.png", "Invalid filename"},
                                           PictureCase{"ReadOnlyFile", "old.png", "File access denied"},
                                           PictureCase{"FolderInItsPlace", "folder", "File access denied"}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(PictureErrorOnDevice, FullDeviceIsDiskFull) {
    TempDir dir;
    TempDir device;
    // Same device setup as the listing case, but here the listing succeeds, so the run's line is
    // already on stdout when the picture fails.
    const std::string full = DeviceNode(device, "full", 7, "/dev/full");
    if (full.empty()) GTEST_SKIP() << "no full device can be made or used here";
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--png", full}));
    EXPECT_EQ(call.status, 1);
    EXPECT_TRUE(call.out.starts_with("seed 1: ")) << call.out;
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write picture '" + full + "': Disk full.\n");
}

// --- Errors in the middle of --count -------------------------------------------------------

TEST(CountedRuns, StopAtTheFirstFailingListing) {
    TempDir dir;
    // Run 1 writes l-1.txt and p-1.png and prints its line. Run 2 fails on its listing, so it
    // prints no line and writes no p-2.png, and run 3 never starts.
    WriteFile(dir.File("l-2.txt"), kPrevious);
    ASSERT_EQ(::chmod(dir.File("l-2.txt").c_str(), 0444), 0);
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "3", "--output", "l-{n}.txt", "--png", "p-{n}.png"}));
    EXPECT_EQ(call.status, 1);
    EXPECT_TRUE(std::regex_match(call.out, std::regex("seed 1: Maximal volume of nodes: [0-9]+\n"))) << call.out;
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing 'l-2.txt': File access denied.\n");
    EXPECT_EQ(ReadFile(dir.File("l-2.txt")), kPrevious);
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"l-1.txt", "l-2.txt", "p-1.png"}));
}

TEST(CountedRuns, StopAtTheFirstFailingPicture) {
    TempDir dir;
    // A directory at p-2.png lets run 2 write its listing and print its line, then fail on the
    // picture. l-3.txt is never made and the directory stays as it was.
    fs::create_directory(dir.Path() / "p-2.png");
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "3", "--output", "l-{n}.txt", "--png", "p-{n}.png"}));
    EXPECT_EQ(call.status, 1);
    EXPECT_TRUE(std::regex_match(call.out, std::regex("seed 1: Maximal volume of nodes: [0-9]+\nseed 2: Maximal volume of nodes: [0-9]+\n"))) << call.out;
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write picture 'p-2.png': File access denied.\n");
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"l-1.txt", "l-2.txt", "p-1.png", "p-2.png"}));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "p-2.png"));
}

TEST(CountedRuns, StopAtABadSettingBeforeAnyFile) {
    TempDir dir;
    // The malformed value "5a" is rejected before the first run with status 1, not the usage
    // status 2, and no file is created.
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "3", "--max-hall", "5a", "--png", "p.png"}));
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, "zxmaze-cli: --max-hall: '5a' is not a valid integer value.\n");
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

}  // namespace
}  // namespace zxmaze::testing
