// zxmaze-cli --tmx and --from-tmx: a map of each run, and every output written from a map.
#include <gtest/gtest.h>

#include "support/cli_call.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

using Args = std::vector<std::string>;

Args Joined(Args first, const Args& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Runs shaped in different ways, each with the output options that must be the same when read back.
struct RoundTrip {
    Args shape;   // given only when generating
    Args coding;  // given both times
    // The start cell lies under a hall no corridor reached: the run's picture shows the corridor
    // it was opened as, the map the wall it lists as. The rest (the report too) is the same.
    bool startUnderHall = false;
};

const std::vector<RoundTrip> kRoundTrips = {
    {{"--seed", "3", "--columns", "37", "--rows", "20"}, {"--half-byte"}},
    {{"--seed", "42", "--random-node", "--keep-corridor", "30"}, {}},
    {{"--seed", "124", "--columns", "20", "--rows", "10", "--halls", "10", "--max-hall", "8"}, {"--code-box", "0A"}},
    {{"--seed", "7", "--columns", "7", "--rows", "5", "--halls", "10", "--max-hall", "8"}, {"--half-byte"}},
    {{"--seed", "3", "--columns", "5", "--rows", "3"}, {}, true},
    {{"--seed", "1", "--columns", "2", "--rows", "2"}, {"--half-byte"}, true},
    {{"--seed", "47", "--close-unreached-halls"}, {}},
};

TEST(CliTiledMaps, EveryOutputOfAMapEqualsTheGeneratedRuns) {
    for (const RoundTrip& trip : kRoundTrips) {
        SCOPED_TRACE(::testing::PrintToString(trip.shape));
        TempDir dir;
        const CliCall made = RunCliIn(dir.Path(), Joined(Joined(trip.shape, trip.coding),
            {"--output", "made.txt", "--bin", "made.bin", "--png", "made.png", "--tmx", "maze.tmx", "--report"}));
        ASSERT_EQ(made.status, 0) << made.err;
        const CliCall back = RunCliIn(dir.Path(), Joined(trip.coding, {"--from-tmx", "maze.tmx", "--output", "back.txt",
            "--bin", "back.bin", "--png", "back.png", "--report"}));
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(back.err, "");
        for (const char* kind : {"txt", "bin", "png"}) {
            if (trip.startUnderHall && kind == std::string("png")) continue;
            EXPECT_EQ(ReadFile(dir.Path() / (std::string("back.") + kind)), ReadFile(dir.Path() / (std::string("made.") + kind))) << kind;
        }
        // The same report after a line naming the map instead of the seed's line.
        const auto madeReport = made.out.substr(made.out.find('\n'));
        const auto size = madeReport.substr(madeReport.find("size: ") + 6, madeReport.find(" cells") - madeReport.find("size: ") - 6);
        EXPECT_EQ(back.out, "map 'maze.tmx': " + size + " cells" + madeReport);
        EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"back.bin", "back.png", "back.txt", "made.bin", "made.png",
                                                                    "made.txt", "maze.tmx", "zxmaze-tiles.png"}));
    }
}

TEST(CliTiledMaps, AMapPerRunAndOneTilesetPicture) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "5", "--count", "3", "--columns", "9", "--rows", "7",
                                               "--tmx", "maze-{n}.tmx", "--output", "l{n}.txt"});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"l1.txt", "l2.txt", "l3.txt", "maze-1.tmx", "maze-2.tmx",
                                                                "maze-3.tmx", "zxmaze-tiles.png"}));
    const std::string map = ReadFile(dir.Path() / "maze-2.tmx");
    for (const char* property : {"name=\"Seed\" value=\"6\"", "name=\"Columns\" value=\"9\"", "name=\"HallCount\" value=\"50\"",
                                 "name=\"RandomNode\" value=\"false\"", "name=\"Coding\" value=\"byte per cell\"",
                                 "name=\"CodeBox\" value=\"5\""}) {
        EXPECT_NE(map.find(property), std::string::npos) << property;
    }
    // Each map reads back as its own run.
    for (const char* n : {"1", "2", "3"}) {
        const CliCall back = RunCliIn(dir.Path(), {"--from-tmx", std::string("maze-") + n + ".tmx", "--output", "back.txt"});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(ReadFile(dir.Path() / "back.txt"), ReadFile(dir.Path() / (std::string("l") + n + ".txt")));
    }
    const CliCall json = RunCliIn(dir.Path(), {"--from-tmx", "maze-1.tmx", "--output", "back.txt", "--report=json"});
    const std::string line = json.out;
    EXPECT_TRUE(line.starts_with("{\"map\":\"maze-1.tmx\",\"columns\":9,\"rows\":7,\"cells\":{")) << line;
}

// A map that cannot be read: status 1, the message naming the file and the problem, nothing written.
TEST(CliTiledMaps, AMapThatCannotBeReadWritesNothing) {
    TempDir dir;
    WriteFile(dir.Path() / "two.tmx", "<map width=\"2\" height=\"2\"><layer width=\"2\" height=\"2\"/><layer/></map>");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"two.tmx", "zxmaze-cli: map 'two.tmx': the map has 2 tile layers; zxmaze reads maps with one.\n"},
        {"none.tmx", "zxmaze-cli: map 'none.tmx': the file cannot be read: No such file or directory.\n"},
    };
    for (const auto& [file, message] : cases) {
        const CliCall call = RunCliIn(dir.Path(), {"--from-tmx", file, "--png", "p.png", "--bin", "b.bin", "--tmx", "again.tmx"});
        EXPECT_EQ(call.status, 1);
        EXPECT_EQ(call.out, "");
        EXPECT_EQ(call.err, message);
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"two.tmx"});
    }
}

TEST(CliTiledMaps, WhatShapesANewMazeCannotBeGivenWithAMap) {
    TempDir dir;
    for (const Args& shaping : {Args{"--seed", "1"}, Args{"--count", "2"}, Args{"--random-node"}, Args{"--columns", "20"},
                                Args{"--close-unreached-halls"}, Args{"--fresh"},
                                Args{"--boxes=3"}}) {
        const CliCall call = RunCliIn(dir.Path(), Joined({"--from-tmx", "maze.tmx"}, shaping));
        EXPECT_EQ(call.status, 2);
        EXPECT_EQ(call.err, "zxmaze-cli: " + shaping.front().substr(0, shaping.front().find('=')) +
                                " cannot be given with --from-tmx: the maze comes from the map\n"
                                "Run with --help for the options.\n");
    }
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

}  // namespace
}  // namespace zxmaze::testing
