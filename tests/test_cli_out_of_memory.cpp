// Running out of memory: zxmaze-cli says so with status 1 and the window shows it in its box, the
// earlier files stay whole, and the next run works. In this test program alone, any allocation
// above 256 MiB fails as memory running out would; a 100 KB code text then makes a listing of a
// 128 x 128 maze too large.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>

#include "generator/maze_generator.hpp"
#include "cli/cli_options.hpp"
#include "cli/run_cli.hpp"
#include "run/maze_run.hpp"
#include "support/cli_call.hpp"
#include "support/fake_host.hpp"
#include "support/temp_dir.hpp"
#include "tiled/tiled_map_reader.hpp"

namespace {
constexpr std::size_t kMemoryLimit = std::size_t{256} << 20;
// How many more allocations may succeed; -1: any number. A test sets it to fail one allocation
// after another in turn.
std::atomic<long> allocationsLeft{-1};

// How many more allocations succeed before one fails, after which all succeed again, as when
// another program briefly takes the memory; -1: none fails. Also counts the allocations it
// lets through.
std::atomic<long> allocationsBeforeOneFails{-1};
std::atomic<long> allocationsMade{0};

bool MayAllocate(std::size_t size) {
    if (size > kMemoryLimit) return false;
    ++allocationsMade;
    long before = allocationsBeforeOneFails.load();
    while (before >= 0 && !allocationsBeforeOneFails.compare_exchange_weak(before, before - 1)) {
    }
    if (before == 0) return false;
    long left = allocationsLeft.load();
    while (left > 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

// The XML library's allocations, counted the same way; it says "out of memory" by returning null.
void* CountedMalloc(std::size_t size) { return MayAllocate(size) ? std::malloc(size == 0 ? 1 : size) : nullptr; }
}  // namespace

void* operator new(std::size_t size) {
    if (MayAllocate(size)) {
        if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace zxmaze::testing {
namespace {

const std::string kLongText(100000, 'A');
const std::string kPrevious = "; the previous listing\r\n";

TEST(OutOfMemory, CliSaysSoAndKeepsTheEarlierFiles) {
    TempDir dir;
    WriteFile(dir.File("labirint.txt"), kPrevious);
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "1", "--columns", "128", "--rows", "128", "--code-wall1", kLongText});
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, "zxmaze-cli: out of memory\n");
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), kPrevious);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
    // The same long text on a rare element makes a small listing: no room is set aside for it in
    // every cell.
    const CliCall rare = RunCliIn(dir.Path(), {"--seed", "1", "--columns", "128", "--rows", "128", "--code-box", kLongText});
    EXPECT_EQ(rare.status, 0) << rare.err;
}

TEST(OutOfMemory, WindowShowsItAndRunsAgain) {
    TempDir dir;
    WriteFile(dir.File("labirint.txt"), kPrevious);
    FakeHost host;
    host.listingPath = dir.File("labirint.txt");
    host.settings[SettingField::Columns] = "128";
    host.settings[SettingField::Rows] = "128";
    host.codes[CodeField::Wall1] = kLongText;
    MazeGenerator generator;
    EXPECT_FALSE(RunAndReport(generator, host, host, 1));
    EXPECT_EQ(host.errors, std::vector<std::string>{"Out of memory."});
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), kPrevious);
    host.codes[CodeField::Wall1] = "1";
    EXPECT_TRUE(RunAndReport(generator, host, host, 1));
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")).substr(0, 15), "; maze 128x128\r");
}

// A search runs out of memory in its printer (the listing of a long code text) or in any of its
// threads (one allocation after another fails in turn): every thread is stopped and joined, and the
// call ends with one message and status 1, never an abort.
TEST(OutOfMemory, SearchStopsEveryThreadAndSaysSoOnce) {
    TempDir dir;
    const CliCall printer =
        RunCliIn(dir.Path(), {"--search", "3", "--jobs", "2", "--columns", "128", "--rows", "128", "--output",
                              "m{n}.txt", "--code-wall1", kLongText});
    EXPECT_EQ(printer.status, 1);
    EXPECT_EQ(printer.err, "zxmaze-cli: out of memory\n");
    EXPECT_TRUE(ListFolder(dir.Path()).empty());

    const std::vector<std::string> search = {"--seed", "1", "--columns", "10", "--rows", "8", "--search", "130",
                                             "--jobs", "3", "--where", "loops > 2"};
    // The argument parser's own allocations are left alone: it takes them in calls that may not throw.
    allocationsMade = 0;
    ASSERT_TRUE(ParseCliArguments(search).options);
    const long parsing = allocationsMade;
    allocationsMade = 0;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCli(search, out, err), 0) << err.str();
    const long made = allocationsMade;
    long failures = 0;
    for (long before = parsing; before < made; before += 1 + (before - parsing) / 8) {
        out.str("");
        err.str("");
        allocationsBeforeOneFails = before;
        const int status = RunCli(search, out, err);
        allocationsBeforeOneFails = -1;
        if (status == 0) continue;
        ++failures;
        EXPECT_EQ(status, 1) << before;
        EXPECT_EQ(err.str(), "zxmaze-cli: out of memory\n") << before;
    }
    EXPECT_GT(failures, 20) << made;
}

// Running out of memory at any allocation while a map is read is std::bad_alloc (the CLI says
// "out of memory"), never an abort from a destructor that cannot throw: every allocation of the
// reading fails in turn, in both formats, until the map is read.
TEST(OutOfMemory, AtAnyAllocationWhileReadingAMap) {
    TempDir dir;
    ASSERT_EQ(RunCliIn(dir.Path(), {"--seed", "2", "--columns", "6", "--rows", "5", "--tmx", "m.tmx"}).status, 0);
    WriteFile(dir.File("m.tmj"),
              R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": 1, "source": "t.tsj"}],)"
              R"( "layers": [{"type": "group", "layers": [{"type": "tilelayer", "width": 2, "height": 2,)"
              R"( "data": [2, 2, 2, 1]}]}], "properties": [{"name": "note", "value": "x"}]})");
    WriteFile(dir.File("t.tsj"), R"({"name": "zxmaze", "type": "tileset"})");
    pugi::set_memory_management_functions(CountedMalloc, std::free);
    for (const std::string name : {"m.tmx", "m.tmj"}) {
        SCOPED_TRACE(name);
        long failures = 0;
        for (long left = 0;; ++left) {
            allocationsLeft = left;
            try {
                const TileGrid tiles = ReadTiledMap(dir.File(name));
                allocationsLeft = -1;
                EXPECT_GE(tiles.columns, 2);
                break;
            } catch (const std::bad_alloc&) {
                allocationsLeft = -1;
                ++failures;
            }
        }
        EXPECT_GT(failures, 10);
    }
    pugi::set_memory_management_functions(std::malloc, std::free);
}

}  // namespace
}  // namespace zxmaze::testing
