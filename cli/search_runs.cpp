#include "cli/search_runs.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include "cli/message_text.hpp"
#include "cli/seed_run.hpp"
#include "cli/standard_output.hpp"
#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "io/interrupt_request.hpp"
#include "search/seed_search.hpp"
#include "search/stats_format.hpp"

namespace zxmaze {
namespace {

// The line on stderr that says how far a search got, when stderr is a terminal: redrawn at most
// ten times a second, and wiped before a run's line is printed and at the end.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, std::uint64_t total, std::optional<std::uint64_t> find)
        : err_(err), total_(total), find_(find) {
        const auto* device = dynamic_cast<const DescriptorOutput*>(err.rdbuf());
        shown_ = device != nullptr && ::isatty(device->Descriptor()) == 1;
    }

    void Show(std::uint64_t looked, std::uint64_t matches) {
        if (!shown_) return;
        const auto now = Clock::now();
        if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        drawn_ = true;
        const double seconds = std::chrono::duration<double>(now - begin_).count();
        const double rate = seconds > 0 ? static_cast<double>(looked) / seconds : 0;
        std::ostringstream line;
        line << "\rsearched " << looked << " of " << total_ << " seeds, " << matches
             << (matches == 1 ? " match, " : " matches, ") << static_cast<std::uint64_t>(rate) << " seeds/s";
        // With --find the search ends at its K-th match: the seeds still to look at are counted
        // at the rate of matches so far, and not before the first.
        double left = static_cast<double>(total_ - looked);
        if (find_ && matches > 0) {
            left = std::min(left, static_cast<double>(*find_ - std::min(*find_, matches)) *
                                      static_cast<double>(looked) / static_cast<double>(matches));
        }
        if (rate > 0 && (!find_ || matches > 0)) line << ", " << static_cast<std::uint64_t>(left / rate) << " s left";
        err_ << line.str() << "\x1b[K" << std::flush;
    }
    void Wipe() {
        if (!drawn_) return;
        err_ << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    std::uint64_t total_;
    std::optional<std::uint64_t> find_;
    bool shown_ = false;
    bool drawn_ = false;
    Clock::time_point begin_ = Clock::now();
    Clock::time_point last_;
};

// The search's matches written as runs, numbered from 1 (with --best: by rank), each made again on
// a generator of its own; the progress line kept on stderr, Ctrl-C asking the search to stop.
class WritingSink : public SearchSink {
public:
    WritingSink(const CliOptions& options, CliHost& host, RunWriter& writer, std::ostream& err)
        : options_(options),
          host_(host),
          writer_(writer),
          err_(err),
          progress_(err, *options.search, options.best ? std::nullopt : options.find) {
        generator_.SetRandomNodeMode(options.randomNode);
    }

    bool Match(std::uint64_t seed) override {
        progress_.Wipe();
        generator_.Restart();
        ++written_;
        return GenerateAndWrite(generator_, host_, writer_, options_, written_,
                                RunOrigin{.seed = seed, .firstSeed = seed, .run = 1, .carried = false}, err_);
    }
    void Progress(std::uint64_t looked, std::uint64_t matches) override { progress_.Show(looked, matches); }
    bool StopAsked() override { return interrupt_.Asked(); }
    void Wipe() { progress_.Wipe(); }
    std::uint64_t Written() const { return written_; }

private:
    const CliOptions& options_;
    CliHost& host_;
    RunWriter& writer_;
    std::ostream& err_;
    ProgressLine progress_;
    MazeGenerator generator_;
    std::uint64_t written_ = 0;
    InterruptRequest interrupt_;
};

// "searched 240 seeds (1000 to 1239), 37 matches, 1.2 s": the search's closing line.
std::string ClosingLine(std::uint64_t firstSeed, const SearchEnd& end, double seconds) {
    std::ostringstream line;
    line << "searched " << end.looked << (end.looked == 1 ? " seed" : " seeds");
    if (end.looked > 0) line << " (" << firstSeed << " to " << firstSeed + (end.looked - 1) << ")";
    line << ", " << end.matches << (end.matches == 1 ? " match, " : " matches, ");
    line.setf(std::ios::fixed);
    line.precision(1);
    line << seconds << " s";
    return line.str();
}

}  // namespace

int RunSearch(const CliOptions& options, CliHost& host, RunWriter& writer, std::uint64_t firstSeed, std::ostream& out,
              std::ostream& err) {
    const auto begin = std::chrono::steady_clock::now();
    const unsigned jobs = options.jobs != 0 ? options.jobs : std::max(1U, std::thread::hardware_concurrency());
    const SearchRuns runs{host, options.randomNode, options.closeUnreachedHalls};
    SearchPlan plan{.firstSeed = firstSeed,
                    .count = *options.search,
                    .where = options.where ? &*options.where : nullptr,
                    .find = options.find,
                    .threads = jobs};
    if (options.stats) {
        plan.keep = SearchPlan::Keep::Stats;
        plan.statsFacts = *options.stats;
    } else if (options.best) {
        plan.keep = SearchPlan::Keep::Best;
        plan.best = *options.best;
        plan.by = options.by;
        plan.smallest = options.bySmallest;
    }
    WritingSink sink(options, host, writer, err);
    SearchEnd end;
    try {
        end = SearchSeeds(runs, plan, sink);
    } catch (const std::system_error& error) {
        // The threads that started are stopped and joined; nothing has been written.
        sink.Wipe();
        err << CliErrorLine("cannot start " + std::to_string(SearchThreads(plan)) +
                            " threads: " + error.code().message());
        return 1;
    } catch (const MazeError& error) {
        sink.Wipe();
        // Settings that make no maze, or what a thread threw: the call ends as a run would.
        err << SettingMessage(error);
        return 1;
    }
    sink.Wipe();
    if (end.reason == SearchEnd::Reason::SinkFailed) return 1;
    if (end.reason == SearchEnd::Reason::WhereFailed) {
        err << CliErrorLine("--where: " + end.whereFailure);
        return 1;
    }
    if (options.stats) {
        const SearchStats stats{firstSeed, end.looked, end.matches, end.stats};
        out << (options.report == CliOptions::Report::Json ? FormatStatsJson(stats) : FormatStatsTable(stats));
        if (!Flushed(out, err)) return 1;
    }
    // What holds every match (a pack, one tape) is written when there is one, also when Ctrl-C
    // stopped the search: it then holds the matches written so far.
    if (sink.Written() > 0 && !writer.Finish()) return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const std::string closing = ClosingLine(firstSeed, end, seconds);
    if (end.reason == SearchEnd::Reason::Stopped) {
        // Every seed below the next one was looked at and its match written: the rest of the
        // search starts there.
        err << CliErrorLine("stopped by Ctrl-C: " + closing + "; the rest: --seed " +
                            std::to_string(firstSeed + end.looked) + " --search " +
                            std::to_string(*options.search - end.looked));
        return 130;
    }
    err << closing << "\n" << std::flush;
    return 0;
}

}  // namespace zxmaze
