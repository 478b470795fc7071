#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/fact_filter.hpp"
#include "run/run_input.hpp"
#include "search/fact_distribution.hpp"

namespace zxmaze {

// How a search makes the run of a seed: what every run reads, and the run's own switches. The
// threads share `input` and call only its const functions, at once: those must allow that.
struct SearchRuns {
    const RunInput& input;
    bool randomNode = false;
    // Every cell of a hall no corridor reached closed as a type-1 wall after the run.
    bool closeUnreachedHalls = false;
};

// Which seeds a search looks at and what it keeps of them.
struct SearchPlan {
    std::uint64_t firstSeed = 0;
    std::uint64_t count = 1;            // seeds, 1 or more, none past 2^64 - 1
    const FactFilter* where = nullptr;  // none: every seed matches
    std::optional<std::uint64_t> find;  // stop after this many matches (with Keep::Matches)
    unsigned threads = 1;
    // What the search keeps of the matches: each, handed on as found; the distribution of the facts
    // in `statsFacts`; or the `best` matches by the fact `by`, the largest values (or the
    // `smallest`) first, handed on at the end in that order.
    enum class Keep : std::uint8_t { Matches, Stats, Best };
    Keep keep = Keep::Matches;
    std::array<bool, kFactCount> statsFacts{};
    std::uint64_t best = 0;
    Fact by = Fact::Seed;
    bool smallest = false;
};

// The front end's side of a search, called on the thread that called SearchSeeds only.
class SearchSink {
public:
    virtual ~SearchSink() = default;
    // A match, in seed order (with Keep::Best: the best, best first, once the search is over). False
    // stops the search (the front end has said why).
    virtual bool Match(std::uint64_t seed) = 0;
    // How far the search got: after each block of seeds handed on, and about ten times a second
    // while it waits for one.
    virtual void Progress(std::uint64_t /*looked*/, std::uint64_t /*matches*/) {}
    // Asked as often: true ends the search after the seeds handed on so far.
    virtual bool StopAsked() { return false; }
};

// How a search ended.
struct SearchEnd {
    enum class Reason {
        Finished,     // every seed looked at
        Found,        // --find's matches found
        Stopped,      // the sink asked to stop
        SinkFailed,   // the sink's Match said false
        WhereFailed,  // a step of the condition overflowed or divided by zero
    };
    Reason reason = Reason::Finished;
    // Every seed from the first to the first + looked - 1 was looked at and its match, if any,
    // handed on; the next seed to look at is the first + looked.
    std::uint64_t looked = 0;
    std::uint64_t matches = 0;  // among them, of every kind of Keep
    std::string whereFailure;   // the condition's message, with WhereFailed
    // With Keep::Stats and a match: the distribution of each fact asked for, in Fact order.
    std::vector<std::pair<Fact, FactSummary>> stats;
};

// Looks at `plan.count` seeds from `plan.firstSeed` on, each as a first run (so that seed alone
// makes the same maze again), on `plan.threads` threads, and hands the runs `plan.where` accepts to
// `sink` in seed order, or keeps what `plan.keep` says of them: the same for any number of threads.
// Stopped, it keeps what it kept of the seeds it says it looked at, exactly, and hands the best
// of those on. Throws MazeError when the settings
// make no maze (before any thread starts) or a run stops, std::system_error when the threads
// cannot be started (then nothing was handed on).
SearchEnd SearchSeeds(const SearchRuns& runs, const SearchPlan& plan, SearchSink& sink);

// How many threads SearchSeeds starts for `plan`: no more than it has blocks of seeds.
unsigned SearchThreads(const SearchPlan& plan);

}  // namespace zxmaze
