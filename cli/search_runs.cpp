#include "cli/search_runs.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/message_text.hpp"
#include "cli/seed_run.hpp"
#include "cli/standard_output.hpp"
#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "report/maze_report.hpp"
#include "run/maze_run.hpp"
#include "run/settings_intake.hpp"

namespace zxmaze {
namespace {

// The threads take seeds in blocks: a block is what a thread claims, looks at and hands over at
// once, so the threads meet (an atomic counter, a lock) once per block, never per seed.
constexpr std::uint64_t kBlockSeeds = 64;

// The matches of one block, handed from the thread that looked to the one that prints them.
struct Block {
    std::vector<std::uint64_t> matches;  // as offsets from the first seed
    std::string failure;                 // --where's evaluation stopped after the matches: why
    bool done = false;
};

// Whether --where accepts the run of `seed`, made on `generator` as a first run. The facts are
// worked out stage by stage, each only when the condition is not settled without it: a condition
// such as `dead_ends <= 250 && unreachable_boxes == 0` looks for regions only in the mazes whose
// dead ends pass. The diameter's search stops as soon as the bounds it has found settle the
// condition: `diameter >= 900` is false once no cell can be farther than 899 from another.
bool Accepted(MazeGenerator& generator, MazeAnalyser& analyser, CliHost& host, const CliOptions& options,
              std::uint64_t seed) {
    const FactFilter& where = *options.where;
    generator.Restart();
    GenerateRun(generator, host, options, seed);
    const auto& settings = generator.Settings();
    const int maxNodes = generator.State().MaxNodeCount;
    MazeReport report = analyser.Counts(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(),
                                        settings.LastX, settings.LastY);
    if (const auto decided = where.Decide(FactValuesOf(report, seed, maxNodes), FactStage::Counts)) return *decided;
    analyser.AddRegions(report, where.NeedsDiameter());
    FactRanges ranges = FactRangesOf(FactValuesOf(report, seed, maxNodes), FactStage::Regions);
    std::optional<bool> decided = where.Decide(ranges);
    if (decided) return *decided;
    const bool complete = analyser.AddDiameter(report, [&](int least, int most) {
        ranges[static_cast<std::size_t>(Fact::Diameter)] = {static_cast<std::uint64_t>(least),
                                                            static_cast<std::uint64_t>(most)};
        decided = where.Decide(ranges);
        return decided.has_value();
    });
    return complete ? where.Accepts(FactValuesOf(report, seed, maxNodes)) : *decided;
}

// The line on stderr that says how far a search got, when stderr is a terminal: redrawn at most
// ten times a second, and wiped before a run's line is printed and at the end.
class Progress {
public:
    Progress(std::ostream& err, std::uint64_t total) : err_(err), total_(total) {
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
        if (rate > 0)
            line << ", " << static_cast<std::uint64_t>(static_cast<double>(total_ - looked) / rate) << " s left";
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
    bool shown_ = false;
    bool drawn_ = false;
    Clock::time_point begin_ = Clock::now();
    Clock::time_point last_;
};

// The search's threads, stopped and joined on every way out of the search (a thread that is still
// joinable when it is destroyed ends the process). What a thread throws stops the others and is
// kept for the printer, which ends the call with it once every thread has stopped.
class Crew {
public:
    Crew() = default;
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    ~Crew() { StopAndJoin(); }

    // Starts `count` threads running `body`. Throws std::system_error when the system will not start
    // one (std::bad_alloc when memory runs out); the threads started so far then run on until
    // stopped.
    void Start(unsigned count, std::function<void()> body) {
        body_ = std::move(body);
        threads_.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                try {
                    body_();
                } catch (...) {
                    {
                        std::lock_guard lock(mutex);
                        if (!failure) failure = std::current_exception();
                        stopped = true;
                    }
                    changed.notify_all();
                }
            });
        }
    }

    void StopAndJoin() noexcept {
        {
            std::lock_guard lock(mutex);
            stopped = true;
        }
        changed.notify_all();
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
        threads_.clear();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;        // guarded by `mutex`
    std::exception_ptr failure;  // the first thing a thread threw; guarded by `mutex`

private:
    std::function<void()> body_;
    std::vector<std::thread> threads_;
};

}  // namespace

int SearchSeeds(const CliOptions& options, CliHost& host, RunWriter& writer, std::uint64_t firstSeed,
                std::ostream& err) {
    // Settings that cannot make a maze stop the search before it starts, as they would stop a run.
    try {
        GeneratorSettings settings;
        ReadSettings(host, settings);
    } catch (const MazeError& error) {
        err << SettingMessage(error);
        return 1;
    }
    const std::uint64_t total = *options.search;
    const std::uint64_t blocks = (total - 1) / kBlockSeeds + 1;
    const unsigned jobs = options.jobs != 0 ? options.jobs : std::max(1U, std::thread::hardware_concurrency());
    const auto threads = static_cast<unsigned>(std::min<std::uint64_t>(jobs, blocks));
    // The threads run at most this many blocks ahead of the one printed.
    const std::uint64_t ring = 4 * static_cast<std::uint64_t>(threads);

    std::vector<Block> slots(ring);
    std::atomic<std::uint64_t> nextBlock{0};
    std::atomic<std::uint64_t> looked{0};
    std::uint64_t printed = 0;  // blocks taken by the printer; guarded by the crew's mutex
    // Declared after all that its threads use, so that it stops them before those go.
    Crew crew;

    const auto look = [&] {
        std::ostringstream unused;  // a generated run shows no error: it throws
        CliHost ownHost(options, unused);
        MazeGenerator generator;
        generator.SetRandomNodeMode(options.randomNode);
        MazeAnalyser analyser;
        std::vector<std::uint64_t> matches;
        std::string failure;
        for (;;) {
            const std::uint64_t block = nextBlock.fetch_add(1);
            if (block >= blocks) return;
            {
                std::unique_lock lock(crew.mutex);
                crew.changed.wait(lock, [&] { return crew.stopped || block < printed + ring; });
                if (crew.stopped) return;
            }
            matches.clear();
            // Offsets from the first seed; the last block may be short, and `first + kBlockSeeds`
            // could pass 2^64 - 1 in it.
            const std::uint64_t first = block * kBlockSeeds;
            const std::uint64_t end = first + std::min(kBlockSeeds, total - first);
            for (std::uint64_t offset = first; offset < end && failure.empty(); ++offset) {
                // Without --where every run is a match, made once, by the printer.
                try {
                    if (!options.where || Accepted(generator, analyser, ownHost, options, firstSeed + offset)) {
                        matches.push_back(offset);
                    }
                } catch (const MazeError& error) {
                    failure = error.what();  // an overflow or a division by zero in --where
                }
            }
            looked += end - first;
            {
                std::lock_guard lock(crew.mutex);
                slots[block % ring].matches.swap(matches);
                slots[block % ring].failure.swap(failure);
                slots[block % ring].done = true;
            }
            failure.clear();
            crew.changed.notify_all();
        }
    };
    try {
        crew.Start(threads, look);
    } catch (const std::system_error& error) {
        // The threads that started are stopped and joined; nothing has been written.
        crew.StopAndJoin();
        err << CliErrorLine("cannot start " + std::to_string(threads) + " threads: " + error.code().message());
        return 1;
    }

    // The printer: the blocks in order, and in each its matches, each made again on a generator of
    // its own and written as any run is. Whatever it throws, the crew stops and joins its threads
    // as it goes out of scope, before the exception leaves.
    Progress progress(err, total);
    MazeGenerator generator;
    generator.SetRandomNodeMode(options.randomNode);
    std::uint64_t found = 0;
    int status = 0;
    const auto enough = [&] { return options.find && found >= *options.find; };
    for (std::uint64_t block = 0; block < blocks && status == 0 && !enough(); ++block) {
        std::vector<std::uint64_t> matches;
        std::string failure;
        {
            std::unique_lock lock(crew.mutex);
            Block& slot = slots[block % ring];
            while (!slot.done && !crew.failure) {
                crew.changed.wait_for(lock, std::chrono::milliseconds(100));
                progress.Show(looked, found);
            }
            if (!slot.done) break;  // a thread failed: told below, once all have stopped
            matches.swap(slot.matches);
            failure.swap(slot.failure);
            slot.done = false;
            printed = block + 1;
        }
        crew.changed.notify_all();
        for (const std::uint64_t offset : matches) {
            if (enough()) break;
            ++found;
            progress.Wipe();
            generator.Restart();
            const std::uint64_t seed = firstSeed + offset;
            if (!GenerateAndWrite(generator, host, writer, options, found,
                                  RunOrigin{.seed = seed, .firstSeed = seed, .run = 1, .carried = false}, err)) {
                status = 1;
                break;
            }
        }
        if (status == 0 && !enough() && !failure.empty()) {
            progress.Wipe();
            err << CliErrorLine("--where: " + failure);
            status = 1;
        }
        progress.Show(looked, found);
    }
    crew.StopAndJoin();
    progress.Wipe();
    if (crew.failure) {
        // What a thread threw ends the call as it would have ended a run (out of memory, or a
        // message of its own).
        try {
            std::rethrow_exception(crew.failure);
        } catch (const MazeError& error) {
            err << CliErrorLine(ShownText(error.DisplayText()));
            return 1;
        }
    }
    // What holds every match (a pack, one tape) is written when there is one.
    if (status == 0 && found > 0 && !writer.Finish()) status = 1;
    return status;
}

}  // namespace zxmaze
