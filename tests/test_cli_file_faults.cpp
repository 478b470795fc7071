// File-system faults injected under zxmaze-cli and the listing writer, beyond the plain error
// cases: limits of the process (file size, open files), a user without root rights in a folder or
// on a file that is not theirs, files made unchangeable even for root, a disk that fills up in the
// middle of a counted call, a file system turned read-only under an existing listing, links to
// devices and across folders, pipes whose reader is missing or goes away, and a writer killed in
// the middle of writing. In each: the stated message, the previous file byte for byte, no
// temporary file left behind, status 1.
//
// Faults that need a real process (signals, limits, another user) run the zxmaze-cli program
// itself; the others call it in-process. Set-ups the machine does not allow are skipped, saying why.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include <sstream>

#include "cli/message_text.hpp"
#include "cli/run_cli.hpp"
#include "core/maze_error.hpp"
#include "io/safe_file_writer.hpp"
#include "support/cli_call.hpp"
#include "support/listing_faults.hpp"
#include "support/process_faults.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPrevious = "; the previous listing\r\n\r\ndefb #01,#01\r\ndefb #01,#00\r\n";

// The names of a folder that are not in `expected`: files left behind.
std::vector<std::string> Leftovers(const fs::path& folder, const std::set<std::string>& expected) {
    std::vector<std::string> extra;
    for (const auto& name : ListFolder(folder)) {
        if (expected.count(name) == 0) extra.push_back(name);
    }
    return extra;
}

// --- Running the program as its own process ----------------------------------------------------

// zxmaze-cli as its own process.
ProcessRun RunProgram(const fs::path& dir, const Args& args, const ProcessSetup& setup = {}) {
    return testing::RunProgram(ZXMAZE_CLI, dir, args, setup);
}

// A user without root rights to run the program as: nobody, where the machine has it and we may
// switch to it.
struct OtherUser {
    uid_t uid;
    gid_t gid;
};

std::optional<OtherUser> Nobody() {
    if (::geteuid() != 0) return std::nullopt;
    return OtherUser{65534, 65534};
}

// --- Limits of the process --------------------------------------------------------------------

// Past a file-size limit the write fails with EFBIG, which is a full disk to the user; the limit's
// signal must not end the program before it can say so. A listing replaced atomically keeps its
// old bytes by its nature; one written in place (here hard-linked) keeps them because its new size
// is reserved before any of its bytes change.
struct LimitCase {
    const char* name;
    bool hardLinked;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, IsDiskFullAndKeepsTheListing) {
    TempDir dir;
    WriteFile(dir.File("labirint.txt"), kPrevious);
    if (GetParam().hardLinked) fs::create_hard_link(dir.Path() / "labirint.txt", dir.Path() / "other-name.txt");
    ProcessSetup setup;
    setup.fileSizeLimit = 1024;  // the default listing is about 33 KB
    const ProcessRun run = RunProgram(dir.Path(), {"--seed", "3"}, setup);
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zxmaze-cli: cannot write listing 'labirint.txt': Disk full.\n");
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), kPrevious);
    if (GetParam().hardLinked) {
        EXPECT_EQ(ReadFile(dir.File("other-name.txt")), kPrevious);
        EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"labirint.txt", "other-name.txt"}));
    } else {
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FileSizeLimit,
                         ::testing::Values(LimitCase{"ReplacedAtomically", false}, LimitCase{"WrittenInPlace", true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Runs `body` in a child process and returns what it returns; for set-ups that must not touch
// the test process itself.
std::string InChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string result = body();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[1024];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

// Every descriptor the process may have is in use: the next open fails with EMFILE. The limit is
// set in a child, at the writer itself, and lifted again before the error is looked at: the
// sanitizers' type checks need descriptors of their own.
TEST(ProcessLimits, NoDescriptorLeftIsTooManyOpenFiles) {
    TempDir dir;
    const std::string path = dir.File("labirint.txt");
    WriteFile(path, kPrevious);
    const std::string result = InChild([&] {
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit room = limit;
        limit.rlim_cur = static_cast<rlim_t>(lowestFree);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("setrlimit failed");
        std::string outcome = "written";
        try {
            WriteFileSafely(path, "; maze 2x2\r\n\r\ndefb #01,#01\r\ndefb #01,#00\r\n");
        } catch (const MazeError& error) {
            ::setrlimit(RLIMIT_NOFILE, &room);
            outcome = error.what();
        }
        return outcome;
    });
    EXPECT_EQ(result, "Too many open files");
    EXPECT_EQ(ReadFile(path), kPrevious);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
}

// Only three of the eight threads can be started (the user's process limit is reached): the search
// stops the threads it started, says so once and writes nothing. The limit counts every process
// and thread of the user, so the child first becomes nobody, whose only process it is.
TEST(ProcessLimits, NoThreadLeftStopsTheSearchWithOneMessage) {
    TempDir dir;
    const std::string result = InChild([&] {
        if (::chdir(dir.Path().c_str()) != 0) return std::string("skip:chdir failed");
        if (std::string why = BecomeNobody(); !why.empty()) return "skip:" + why;
        const rlimit four{4, 4};
        if (::setrlimit(RLIMIT_NPROC, &four) != 0) return std::string("skip:setrlimit failed");
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(SmallRunWith({"--search", "1000", "--jobs", "8", "--output", "m{n}.txt"}), out, err);
        return std::to_string(status) + ' ' + out.str() + '|' + err.str();
    });
    if (result.starts_with("skip:")) GTEST_SKIP() << result;
    EXPECT_EQ(result, "1 |zxmaze-cli: cannot start 8 threads: Resource temporarily unavailable\n");
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// --- The table of listing faults, shared with the window's tests -----------------------------------

// One call of zxmaze-cli in a child process that first loses what the case takes away (/proc,
// O_TMPFILE, root); in-process there, since a sanitized program cannot start without /proc.
struct ChildCall {
    std::string skip;  // why the child could not be set up
    CliCall call;
};

ChildCall RunCliAsTheCaseSays(const ListingFault& fault, const fs::path& dir, const Args& args) {
    const std::string result = InChild([&] {
        if (::chdir(dir.c_str()) != 0) return std::string("skip:chdir failed");
        if (fault.withoutProc) {
            if (std::string why = HideProc(); !why.empty()) return "skip:" + why;
        }
        if (fault.withoutUnnamedTemporary) {
            if (std::string why = RefuseUnnamedTemporaryFiles(); !why.empty()) return "skip:" + why;
        }
        if (fault.asNobody) {
            if (std::string why = BecomeNobody(); !why.empty()) return "skip:" + why;
        }
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(args, out, err);
        return std::to_string(status) + '\0' + out.str() + '\0' + err.str();
    });
    ChildCall child;
    if (result.starts_with("skip:")) {
        child.skip = result.substr(5);
        return child;
    }
    const auto first = result.find('\0');
    const auto second = result.find('\0', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        child.skip = "the child died: " + result;
        return child;
    }
    child.call.status = std::stoi(result.substr(0, first));
    child.call.out = result.substr(first + 1, second - first - 1);
    child.call.err = result.substr(second + 1);
    return child;
}

class ListingFaultInCli : public ::testing::TestWithParam<ListingFault> {};

TEST_P(ListingFaultInCli, WritesWhatAPlainOpenWouldAndKeepsWhatTheFileIs) {
    const ListingFault& fault = GetParam();
    TempDir clean;
    ASSERT_EQ(RunCliIn(clean.Path(), SmallRunWith()).status, 0);
    const std::string expected = ReadFile(clean.File("labirint.txt"));

    TempDir dir;
    const InFolder here(dir.Path());
    Stage stage(dir.Path());
    const std::string why = fault.setUp(stage);
    if (!why.empty()) GTEST_SKIP() << why;
    const fs::path listing = fault.output;
    const auto before = FileIdentity::Of(listing);
    const auto namesBefore = ListFolder(listing.has_parent_path() ? listing.parent_path() : fs::path("."));

    const ChildCall child = RunCliAsTheCaseSays(fault, stage.dir, SmallRunWith({"--output", fault.output}));
    if (!child.skip.empty()) GTEST_SKIP() << child.skip;
    if (fault.error == nullptr) {
        EXPECT_EQ(child.call.status, 0) << child.call.err;
        EXPECT_EQ(child.call.err, "");
        EXPECT_TRUE(child.call.out.starts_with("seed 1: Maximal volume of nodes: ")) << child.call.out;
    } else {
        EXPECT_EQ(child.call.status, 1);
        EXPECT_EQ(child.call.out, "");
        EXPECT_EQ(child.call.err, "zxmaze-cli: cannot write listing '" + ShownText(fault.output) + "': " + fault.error + "\n");
    }
    ExpectOutcome(fault, before, namesBefore, fault.error != nullptr, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ListingFaultInCli, ::testing::ValuesIn(ListingFaults()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// --- The process's own descriptors as the listing ----------------------------------------------

struct HeldCase {
    const char* name;
    const char* output;
    bool onStderr;  // the file the shell opened with ">>" is stderr, not stdout
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class ListingOnOwnDescriptor : public ::testing::TestWithParam<HeldCase> {};

// `zxmaze-cli --output /dev/stdout >>log`: the listing goes after what the log held, on the
// descriptor the shell opened; the log stays the same file. Standard output holds data, so the
// run's line goes to stderr.
TEST_P(ListingOnOwnDescriptor, AppendsToTheFileTheShellOpened) {
    const HeldCase& c = GetParam();
    TempDir dir;
    TempDir clean;
    ASSERT_EQ(RunCliIn(clean.Path(), SmallRunWith()).status, 0);
    const std::string listing = ReadFile(clean.File("labirint.txt"));
    const std::string log = dir.File("log");
    WriteFile(log, "earlier output\n");
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ProcessSetup setup;
    (c.onStderr ? setup.stderrFd : setup.stdoutFd) = fd;
    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--output", c.output}), setup);
    ::close(fd);
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    const std::string held = ReadFile(log);
    ASSERT_EQ(held.substr(0, 15 + listing.size()), "earlier output\n" + listing);
    const std::string line = c.onStderr ? run.out : run.err;
    EXPECT_TRUE(std::regex_match(line, std::regex("seed 1: Maximal volume of nodes: [0-9]+\n"))) << line;
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"log"});
}

INSTANTIATE_TEST_SUITE_P(Table, ListingOnOwnDescriptor,
                         ::testing::Values(HeldCase{"DevStdout", "/dev/stdout", false}, HeldCase{"DevFd1", "/dev/fd/1", false},
                                           HeldCase{"ProcSelfFd1", "/proc/self/fd/1", false},
                                           HeldCase{"DevStderr", "/dev/stderr", true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// With stdout a pipe, the listing comes through it, and the line through stderr.
TEST(ListingOnOwnDescriptor, WritesIntoAPipeOnStdout) {
    TempDir dir;
    TempDir clean;
    ASSERT_EQ(RunCliIn(clean.Path(), SmallRunWith()).status, 0);
    const std::string listing = ReadFile(clean.File("labirint.txt"));
    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--output", "/dev/stdout"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == listing) << run.out;
    EXPECT_TRUE(std::regex_match(run.err, std::regex("seed 1: Maximal volume of nodes: [0-9]+\n"))) << run.err;
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// --- A device as the listing of every run -------------------------------------------------------

// A terminal (here a pseudo-terminal in raw mode, which passes bytes as they are) as the listing of
// a counted call: it is opened once for the call, and every run's listing reaches it, whole and in
// order, as the same runs write them into files of their own; a --pack on the same device in
// another call goes there after the last run.
TEST(DeviceListing, EveryRunOfACallReachesATerminal) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal here";
    const std::string terminal = ::ptsname(master);
    const int slave = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);  // held, so nothing is lost
    ASSERT_GE(slave, 0);
    termios mode{};
    ASSERT_EQ(::tcgetattr(slave, &mode), 0);
    ::cfmakeraw(&mode);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &mode), 0);
    const auto received = [&] {
        std::string bytes;
        char buffer[4096];
        pollfd ready{master, POLLIN, 0};
        while (::poll(&ready, 1, 200) > 0) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    };

    TempDir dir;
    ASSERT_EQ(RunCliIn(dir.Path(), SmallRunWith({"--count", "3", "--output", "l{n}.txt"})).status, 0);
    const std::string listings = ReadFile(dir.File("l1.txt")) + ReadFile(dir.File("l2.txt")) + ReadFile(dir.File("l3.txt"));
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "3", "--output", terminal}));
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(received(), listings);

    ASSERT_EQ(RunCliIn(dir.Path(), SmallRunWith({"--count", "2", "--pack", "pack.asm"})).status, 0);
    const CliCall packed = RunCliIn(dir.Path(), SmallRunWith({"--count", "2", "--output", "/dev/null", "--pack", terminal}));
    EXPECT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(received(), ReadFile(dir.File("pack.asm")));
    ::close(slave);
    ::close(master);
}

// --- Another user -------------------------------------------------------------------------------

struct UserCase {
    const char* name;
    mode_t folderMode;                  // the folder belongs to root
    std::optional<mode_t> listingMode;  // an existing listing of root's, or none
    const char* error;                  // nullptr: the run goes through
};

void PrintTo(const UserCase& c, std::ostream* os) { *os << c.name; }

class AsOtherUser : public ::testing::TestWithParam<UserCase> {};

TEST_P(AsOtherUser, MayWriteOnlyWhereItsRightsAllow) {
    const auto user = Nobody();
    if (!user) GTEST_SKIP() << "needs root to run zxmaze-cli as the user nobody";
    const UserCase& c = GetParam();
    TempDir dir;
    const fs::path folder = dir.Path() / "maps";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    if (c.listingMode) {
        WriteFile(folder / "labirint.txt", kPrevious);
        ASSERT_EQ(::chmod((folder / "labirint.txt").c_str(), *c.listingMode), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

    ProcessSetup setup;
    setup.user = user->uid;
    setup.group = user->gid;
    const ProcessRun version = RunProgram(dir.Path(), {"--version"}, setup);
    if (version.status != 0) {
        GTEST_SKIP() << "zxmaze-cli cannot be started as nobody here (status " << version.status << "): " << version.err;
    }

    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--output", "maps/labirint.txt"}), setup);
    if (c.error == nullptr) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(ReadFile(folder / "labirint.txt"), kPrevious);
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("zxmaze-cli: cannot write listing 'maps/labirint.txt': ") + c.error + "\n");
        if (c.listingMode) {
            EXPECT_EQ(ReadFile(folder / "labirint.txt"), kPrevious);
        }
    }
    const std::set<std::string> expected = c.listingMode || c.error == nullptr ? std::set<std::string>{"labirint.txt"}
                                                                                : std::set<std::string>{};
    EXPECT_EQ(Leftovers(folder, expected), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, AsOtherUser,
    ::testing::Values(
        // The control: everything open to everyone.
        UserCase{"OpenFolderOpenListing", 0777, 0666, nullptr},
        // A listing anyone may write, in a folder only root may change: no temporary file can be
        // made beside it, so it is written in place, as a plain open would.
        UserCase{"ReadOnlyFolderOpenListing", 0755, 0666, nullptr},
        UserCase{"ReadOnlyFolderNoListing", 0755, std::nullopt, "File access denied."},
        UserCase{"OpenFolderReadOnlyListing", 0777, 0444, "File access denied."},
        // Write bits for root alone: the kernel refuses this user the open, so the listing is
        // neither replaced nor given to another owner.
        UserCase{"OpenFolderOwnersListing", 0777, 0644, "File access denied."},
        UserCase{"FolderWithoutSearchRight", 0766, 0666, "File access denied."}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// --- Files that even root may not change --------------------------------------------------------

// Sets the immutable attribute of a file or folder for as long as it lives, where the file system
// and our rights allow it.
class Immutable {
public:
    explicit Immutable(const std::string& path) : path_(path) { set_ = Change(true); }
    ~Immutable() {
        if (set_) Change(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool IsSet() const { return set_; }

private:
    bool Change(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    std::string path_;
    bool set_ = false;
};

// The listing's write bits are set, so the writer gets as far as renaming its temporary file over
// it: that last step is refused, and the temporary file must go.
TEST(ImmutableListing, IsAccessDeniedAtTheRenameAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteFile(dir.File("labirint.txt"), kPrevious);
    ASSERT_EQ(::chmod(dir.File("labirint.txt").c_str(), 0666), 0);
    const Immutable locked(dir.File("labirint.txt"));
    if (!locked.IsSet()) GTEST_SKIP() << "cannot make a file immutable here (needs root and ext2/3/4, xfs, btrfs...)";
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith());
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing 'labirint.txt': File access denied.\n");
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), kPrevious);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
}

// An immutable folder takes no new file, but its files may still be written: the existing listing
// is written in place, as a plain open would, and a new one is refused.
TEST(ImmutableListing, ImmutableFolderRefusesANewListingOnly) {
    TempDir dir;
    fs::create_directory(dir.Path() / "maps");
    WriteFile(dir.Path() / "maps" / "labirint.txt", kPrevious);
    const Immutable locked((dir.Path() / "maps").string());
    if (!locked.IsSet()) GTEST_SKIP() << "cannot make a folder immutable here (needs root and ext2/3/4, xfs, btrfs...)";
    const CliCall existing = RunCliIn(dir.Path(), SmallRunWith({"--output", "maps/labirint.txt"}));
    EXPECT_EQ(existing.status, 0) << existing.err;
    EXPECT_EQ(ReadFile(dir.Path() / "maps" / "labirint.txt").substr(0, 12), "; maze 10x8\r");
    const CliCall fresh = RunCliIn(dir.Path(), SmallRunWith({"--output", "maps/new.txt"}));
    EXPECT_EQ(fresh.status, 1);
    EXPECT_EQ(fresh.err, "zxmaze-cli: cannot write listing 'maps/new.txt': File access denied.\n");
    EXPECT_EQ(ListFolder(dir.Path() / "maps"), std::vector<std::string>{"labirint.txt"});
}

// --- Inode flags ----------------------------------------------------------------------------------

struct FlagCase {
    const char* name;
    int flag;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class InodeFlag : public ::testing::TestWithParam<FlagCase> {};

int InodeFlags(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = -1;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
    if (fd >= 0) ::close(fd);
    return flags;
}

// A flag set with chattr says how the file is to be kept; a listing replaced by a new file keeps it.
TEST_P(InodeFlag, IsKeptWhenTheListingIsReplaced) {
    TempDir dir;
    const std::string listing = dir.File("labirint.txt");
    WriteFile(listing, kPrevious);
    const int fd = ::open(listing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= GetParam().flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    if (!set) GTEST_SKIP() << "cannot set the flag here (needs its rights and ext2/3/4, xfs, btrfs...)";
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith());
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ReadFile(listing).substr(0, 12), "; maze 10x8\r");
    EXPECT_NE(InodeFlags(listing) & GetParam().flag, 0);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
}

INSTANTIATE_TEST_SUITE_P(Table, InodeFlag,
                         ::testing::Values(FlagCase{"NoDump", FS_NODUMP_FL}, FlagCase{"NoAccessTimes", FS_NOATIME_FL},
                                           FlagCase{"SynchronousWrites", FS_SYNC_FL}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// --- Small file systems -------------------------------------------------------------------------

// Default listings of about 33 KB: the first fits, the second does not. The run that fails leaves
// neither a part of its file nor a temporary file; the earlier file is whole; and replacing that
// earlier file fails too, since its new version cannot be written beside it, so it stays whole.
TEST(FullDisk, FillsUpInTheMiddleOfACountedCall) {
    TempDir dir;
    const SmallDisk disk(dir);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root): " << disk.WhyNot();

    const CliCall call = RunCliIn(disk.Path(), {"--seed", "10", "--count", "5", "--output", "maze{n}.txt"});
    EXPECT_EQ(call.status, 1);
    EXPECT_TRUE(call.out.starts_with("seed 10: Maximal volume of nodes: ")) << call.out;
    EXPECT_EQ(std::count(call.out.begin(), call.out.end(), '\n'), 1) << call.out;
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing 'maze2.txt': Disk full.\n");
    ASSERT_EQ(ListFolder(disk.Path()), std::vector<std::string>{"maze1.txt"});

    TempDir roomy;
    ASSERT_EQ(RunCliIn(roomy.Path(), {"--seed", "10", "--output", "maze1.txt"}).status, 0);
    const std::string first = ReadFile(roomy.File("maze1.txt"));
    EXPECT_EQ(ReadFile(disk.Path() + "/maze1.txt"), first);

    const CliCall again = RunCliIn(disk.Path(), {"--seed", "11", "--output", "maze1.txt"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "zxmaze-cli: cannot write listing 'maze1.txt': Disk full.\n");
    EXPECT_EQ(ReadFile(disk.Path() + "/maze1.txt"), first);
    EXPECT_EQ(ListFolder(disk.Path()), std::vector<std::string>{"maze1.txt"});
}

TEST(ReadOnlyDisk, TurnedReadOnlyUnderAnExistingListingKeepsIt) {
    TempDir dir;
    const SmallDisk disk(dir);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root): " << disk.WhyNot();
    ASSERT_EQ(RunCliIn(disk.Path(), SmallRunWith()).status, 0);
    const std::string previous = ReadFile(disk.Path() + "/labirint.txt");
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);

    const CliCall call = RunCliIn(disk.Path(), {"--seed", "2", "--columns", "10", "--rows", "8"});
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing 'labirint.txt': File access denied.\n");
    EXPECT_EQ(ReadFile(disk.Path() + "/labirint.txt"), previous);
    EXPECT_EQ(ListFolder(disk.Path()), std::vector<std::string>{"labirint.txt"});
}

// --- Links -------------------------------------------------------------------------------------

TEST(LinkedListing, LinkToAFullDeviceIsDiskFullAndBothStay) {
    TempDir devices;
    const std::string full = DeviceNode(devices, "full", 7, "/dev/full");
    if (full.empty()) GTEST_SKIP() << "no full device can be made or used here";
    TempDir dir;
    fs::create_symlink(full, dir.Path() / "labirint.txt");
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith());
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing 'labirint.txt': Disk full.\n");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "labirint.txt"));
    EXPECT_EQ(fs::read_symlink(dir.Path() / "labirint.txt"), full);
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
}

struct LinkCase {
    const char* name;
    const char* link;    // made in the folder "maps"
    const char* target;  // what the link holds, relative to "maps"
    const char* error;   // nullptr: written at the target
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkAcrossFolders : public ::testing::TestWithParam<LinkCase> {};

// A folder "maps" holding the link; a folder "other" holding "real.txt", the link "alias" to it and
// the folder "sub". zxmaze-cli runs from the top and names the link by its path through "maps".
TEST_P(LinkAcrossFolders, IsFollowedFromTheLinksOwnFolder) {
    const LinkCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.Path() / "maps");
    fs::create_directories(dir.Path() / "other" / "sub");
    WriteFile(dir.Path() / "other" / "real.txt", kPrevious);
    fs::create_symlink("real.txt", dir.Path() / "other" / "alias");
    fs::create_symlink(c.target, dir.Path() / "maps" / c.link);
    const auto before = ListFolder(dir.Path() / "other");

    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--output", std::string("maps/") + c.link}));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "maps" / c.link));
    EXPECT_EQ(ListFolder(dir.Path() / "maps"), std::vector<std::string>{c.link});
    if (c.error == nullptr) {
        EXPECT_EQ(call.status, 0) << call.err;
        EXPECT_EQ(ReadFile(dir.Path() / "other" / "real.txt").substr(0, 12), "; maze 10x8\r");
    } else {
        EXPECT_EQ(call.status, 1);
        EXPECT_EQ(call.err, std::string("zxmaze-cli: cannot write listing 'maps/") + c.link + "': " + c.error + "\n");
        EXPECT_EQ(ReadFile(dir.Path() / "other" / "real.txt"), kPrevious);
    }
    EXPECT_EQ(ListFolder(dir.Path() / "other"), before);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "other" / "alias"));
    EXPECT_TRUE(ListFolder(dir.Path() / "other" / "sub").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkAcrossFolders,
    ::testing::Values(LinkCase{"UpAndOver", "labirint.txt", "../other/real.txt", nullptr},
                      LinkCase{"DownAndBackUp", "labirint.txt", "../other/sub/../real.txt", nullptr},
                      // A chain: the second link is read from its own folder, not from "maps".
                      LinkCase{"ChainAcrossFolders", "labirint.txt", "../other/alias", nullptr},
                      LinkCase{"DanglingIntoAMissingFolder", "labirint.txt", "../missing/real.txt", "Invalid filename."},
                      LinkCase{"ToAFolder", "labirint.txt", "../other/sub", "File access denied."}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// --- Pipes -----------------------------------------------------------------------------------

// Nobody reads: the open fails at once instead of waiting for ever (ENXIO).
TEST(PipeListing, WithoutAReaderFailsAtOnce) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("labirint.txt").c_str(), 0644), 0);
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith());
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write listing 'labirint.txt': No such device or address.\n");
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "labirint.txt"));
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
}

// Reads everything that comes through `fd` until the writer closes it.
std::string Drain(int fd) {
    std::string got;
    pollfd poller{fd, POLLIN, 0};
    while (::poll(&poller, 1, 10000) > 0) {
        char buffer[8192];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EAGAIN) {
            break;
        }
    }
    return got;
}

// 128 x 128 cells with a long code text: a listing several times a pipe's buffer, so the writer
// waits for the reader again and again.
const Args kLargeListing = {"--seed", "4", "--columns", "128", "--rows", "128", "--code-wall1",
                            "0123456789ABCDEFGHIJKLMNOPQRST"};

TEST(PipeListing, WithAReaderGetsTheWholeListing) {
    TempDir dir;
    Args plain = kLargeListing;
    plain.insert(plain.end(), {"--output", "plain.txt"});
    ASSERT_EQ(RunCliIn(dir.Path(), plain).status, 0);
    const std::string expected = ReadFile(dir.File("plain.txt"));
    ASSERT_GT(expected.size(), 3U * 65536U);

    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    const int reader = ::open(dir.File("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string received;
    std::thread drain([&] { received = Drain(reader); });
    Args args = kLargeListing;
    args.insert(args.end(), {"--output", "pipe"});
    const CliCall call = RunCliIn(dir.Path(), args);
    drain.join();
    ::close(reader);
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "pipe"));
}

// The reader goes away after a few bytes: the next write fails with EPIPE ("Broken pipe"), which the
// program reports; the pipe's signal must not end it first.
TEST(PipeListing, ReaderThatLeavesEarlyIsAnIoError) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    const int reader = ::open(dir.File("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::thread leave([reader] {
        pollfd poller{reader, POLLIN, 0};
        if (::poll(&poller, 1, 10000) > 0) {
            char buffer[100];
            [[maybe_unused]] const ssize_t n = ::read(reader, buffer, sizeof buffer);
        }
        ::close(reader);
    });
    Args args = kLargeListing;
    args.insert(args.end(), {"--output", "pipe"});
    const ProcessRun run = RunProgram(dir.Path(), args);
    leave.join();
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zxmaze-cli: cannot write listing 'pipe': Broken pipe.\n");
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"pipe"});
}

// --- A writer killed in the middle of writing ---------------------------------------------------

struct KillCase {
    const char* name;
    int signal;
    bool withoutUnnamedTemporary;  // the temporary file has a name from the start
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledWriter : public ::testing::TestWithParam<KillCase> {};

// A child replaces the listing again and again, with two listings in turn, each large enough that
// writing and flushing it takes a while; a signal ends it at moments drawn from a fixed seed. After
// every one the listing is one of the three whole files. A catchable signal removes a named
// temporary file before it ends the writer, with the signal as its status. SIGKILL can land after
// the temporary file got its name and before the rename: that name is the killed writer's own (it
// holds its process number), so no later writer meets it; later writes go through.
TEST_P(KilledWriter, LeavesTheOldOrTheNewListingWhole) {
    const KillCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("labirint.txt");
    const std::string first(300000, 'a');
    const std::string second(600000, 'b');
    WriteFile(path, kPrevious);
    const std::regex temporaryName(R"(\.zxmaze-[0-9a-f]{8}-[0-9a-f]{4}\.tmp)");

    // Signals land anywhere within three writes' time, however fast this machine's disk is.
    const auto start = std::chrono::steady_clock::now();
    WriteFileSafely(path, second);
    WriteFileSafely(path, kPrevious);
    auto window = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) * 2 + std::chrono::microseconds(100);

    std::mt19937_64 random(20240611);
    std::set<std::string> seen;
    int leftovers = 0;
    // At least 25 signals, and more, over a longer window each time, until some landed after a
    // write (a loaded machine writes slower than the measure above said).
    for (int kill = 0; kill < 25 || (seen.size() < 2 && kill < 200); ++kill) {
        if (kill > 0 && kill % 25 == 0) window *= 2;
        int started[2];
        ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit noCore{0, 0};  // SIGQUIT would dump one
            ::setrlimit(RLIMIT_CORE, &noCore);
            if (c.withoutUnnamedTemporary && !RefuseUnnamedTemporaryFiles().empty()) ::_exit(4);
            [[maybe_unused]] const ssize_t told = ::write(started[1], "go", 2);
            for (unsigned i = 0;; ++i) {
                try {
                    WriteFileSafely(path, i % 2 == 0 ? first : second);
                } catch (const MazeError&) {
                    ::_exit(3);
                }
            }
        }
        // The clock starts when the child starts writing, not when it was forked.
        char go[2];
        ::close(started[1]);
        const ssize_t told = ::read(started[0], go, sizeof go);
        ::close(started[0]);
        if (told != 2) {
            ::waitpid(child, nullptr, 0);
            GTEST_SKIP() << "the writer could not be set up: " << (c.withoutUnnamedTemporary ? "no seccomp filter" : "");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<std::uint64_t>(window.count())));
        ::kill(child, c.signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::string now = ReadFile(path);
        ASSERT_TRUE(now == kPrevious || now == first || now == second) << "a torn listing of " << now.size() << " bytes";
        seen.insert(now.substr(0, 1));
        for (const auto& name : Leftovers(dir.Path(), {"labirint.txt"})) {
            ASSERT_TRUE(std::regex_match(name, temporaryName)) << name;
            ASSERT_EQ(c.signal, SIGKILL) << "a catchable signal left " << name;
            ++leftovers;
            fs::remove(dir.Path() / name);
        }
    }
    EXPECT_GE(seen.size(), 2U) << "the signals never landed after a write";
    EXPECT_NO_THROW(WriteFileSafely(path, kPrevious));
    EXPECT_EQ(ReadFile(path), kPrevious);
    RecordProperty("leftover_temporary_files", leftovers);
}

INSTANTIATE_TEST_SUITE_P(Table, KilledWriter,
                         ::testing::Values(KillCase{"KillUnnamed", SIGKILL, false}, KillCase{"KillNamed", SIGKILL, true},
                                           KillCase{"TermNamed", SIGTERM, true}, KillCase{"IntNamed", SIGINT, true},
                                           KillCase{"HupNamed", SIGHUP, true}, KillCase{"QuitNamed", SIGQUIT, true},
                                           KillCase{"TermUnnamed", SIGTERM, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace zxmaze::testing
