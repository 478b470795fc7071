#include "search/seed_search.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "run/settings_intake.hpp"
#include "search/best_seeds.hpp"
#include "search/seed_look.hpp"

namespace zxmaze {
namespace {

// The threads take seeds in blocks: a block is what a thread claims, looks at and hands over at
// once, so the threads meet (an atomic counter, a lock) once per block, never per seed.
constexpr std::uint64_t kBlockSeeds = 64;

// The matches of one block, handed from the thread that looked to the one that hands them on.
struct Block {
    std::vector<std::uint64_t> matches;  // as offsets from the first seed
    std::vector<FactValues> facts;       // of each match, when the search keeps more than the seeds
    std::string failure;                 // the condition's evaluation stopped after the matches: why
    std::uint64_t failedAt = 0;          // and at which offset
    bool done = false;
};

// The search's threads, stopped and joined on every way out of the search (a thread that is still
// joinable when it is destroyed ends the process). What a thread throws stops the others and is
// kept for the caller, which ends the search with it once every thread has stopped.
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

unsigned SearchThreads(const SearchPlan& plan) {
    const std::uint64_t blocks = (plan.count - 1) / kBlockSeeds + 1;
    return static_cast<unsigned>(std::clamp<std::uint64_t>(plan.threads, 1, blocks));
}

SearchEnd SearchSeeds(const SearchRuns& runs, const SearchPlan& plan, SearchSink& sink) {
    // Settings that cannot make a maze stop the search before it starts, as they would stop a run.
    {
        GeneratorSettings settings;
        ReadSettings(runs.input, settings);
    }
    const std::uint64_t total = plan.count;
    const std::uint64_t blocks = (total - 1) / kBlockSeeds + 1;
    const unsigned threads = SearchThreads(plan);
    // The threads run at most this many blocks ahead of the one handed on.
    const std::uint64_t ring = 4 * static_cast<std::uint64_t>(threads);

    std::vector<Block> slots(ring);
    std::atomic<std::uint64_t> nextBlock{0};
    std::atomic<std::uint64_t> looked{0};
    std::uint64_t taken = 0;  // blocks taken by the caller's thread; guarded by the crew's mutex
    // Declared after all that its threads use, so that it stops them before those go.
    Crew crew;

    // The facts that the plan keeps need their stages worked out for every match.
    std::optional<FactStage> needed;
    if (plan.keep == SearchPlan::Keep::Best) needed = StageOf(plan.by);
    for (std::size_t fact = 0; fact < kFactCount; ++fact) {
        if (plan.keep == SearchPlan::Keep::Stats && plan.statsFacts[fact]) {
            needed = std::max(needed.value_or(FactStage::Counts), StageOf(static_cast<Fact>(fact)));
        }
    }

    const auto look = [&] {
        SeedLooker looker(runs);
        std::vector<std::uint64_t> matches;
        std::vector<FactValues> facts;
        std::string failure;
        std::uint64_t failedAt = 0;
        for (;;) {
            const std::uint64_t block = nextBlock.fetch_add(1);
            if (block >= blocks) return;
            {
                std::unique_lock lock(crew.mutex);
                crew.changed.wait(lock, [&] { return crew.stopped || block < taken + ring; });
                if (crew.stopped) return;
            }
            matches.clear();
            facts.clear();
            // Offsets from the first seed; the last block may be short, and `first + kBlockSeeds`
            // could pass 2^64 - 1 in it.
            const std::uint64_t first = block * kBlockSeeds;
            const std::uint64_t end = first + std::min(kBlockSeeds, total - first);
            for (std::uint64_t offset = first; offset < end && failure.empty(); ++offset) {
                // Without a condition every seed is a match, made once, by whoever takes it.
                if (!plan.where && !needed) {
                    matches.push_back(offset);
                    continue;
                }
                try {
                    if (const auto values = looker.Look(plan.firstSeed + offset, plan.where, needed)) {
                        matches.push_back(offset);
                        if (needed) facts.push_back(*values);
                    }
                } catch (const MazeError& error) {
                    failure = error.what();  // an overflow or a division by zero in the condition
                    failedAt = offset;
                }
            }
            looked += end - first;
            {
                std::lock_guard lock(crew.mutex);
                Block& slot = slots[block % ring];
                slot.matches.swap(matches);
                slot.facts.swap(facts);
                slot.failure.swap(failure);
                slot.failedAt = failedAt;
                slot.done = true;
            }
            failure.clear();
            crew.changed.notify_all();
        }
    };
    crew.Start(threads, look);  // on std::system_error the crew stops and joins what started

    // The blocks in order, and in each its matches. Whatever the sink throws, the crew stops and
    // joins its threads as it goes out of scope, before the exception leaves.
    SearchEnd end;
    std::array<FactDistribution, kFactCount> distributions;
    BestSeeds best(plan.best, plan.smallest);
    const auto enough = [&] { return plan.find && end.matches >= *plan.find; };
    bool over = false;
    for (std::uint64_t block = 0; block < blocks && !over; ++block) {
        std::vector<std::uint64_t> matches;
        std::vector<FactValues> facts;
        std::string failure;
        std::uint64_t failedAt = 0;
        {
            std::unique_lock lock(crew.mutex);
            Block& slot = slots[block % ring];
            while (!slot.done && !crew.failure) {
                lock.unlock();
                sink.Progress(looked, end.matches);
                const bool stop = sink.StopAsked();
                lock.lock();
                if (stop) break;
                crew.changed.wait_for(lock, std::chrono::milliseconds(100));
            }
            if (!slot.done) {
                // A thread failed (thrown below, once all have stopped), or the sink asked to stop.
                end.reason = SearchEnd::Reason::Stopped;
                break;
            }
            matches.swap(slot.matches);
            facts.swap(slot.facts);
            failure.swap(slot.failure);
            failedAt = slot.failedAt;
            slot.done = false;
            taken = block + 1;
        }
        crew.changed.notify_all();
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const std::uint64_t offset = matches[i];
            if (sink.StopAsked()) {
                end.reason = SearchEnd::Reason::Stopped;
                end.looked = offset;
                over = true;
                break;
            }
            ++end.matches;
            if (plan.keep == SearchPlan::Keep::Stats) {
                for (std::size_t fact = 0; fact < kFactCount; ++fact) {
                    if (plan.statsFacts[fact]) distributions[fact].Add(facts[i][fact]);
                }
                continue;
            }
            if (plan.keep == SearchPlan::Keep::Best) {
                best.Offer(plan.firstSeed + offset, facts[i][static_cast<std::size_t>(plan.by)]);
                continue;
            }
            if (!sink.Match(plan.firstSeed + offset)) {
                end.reason = SearchEnd::Reason::SinkFailed;
                end.looked = offset + 1;
                over = true;
                break;
            }
            if (enough()) {
                end.reason = SearchEnd::Reason::Found;
                end.looked = offset + 1;
                over = true;
                break;
            }
        }
        if (over) break;
        if (!failure.empty()) {
            end.reason = SearchEnd::Reason::WhereFailed;
            end.whereFailure = failure;
            end.looked = failedAt;
            break;
        }
        end.looked = std::min(total, (block + 1) * kBlockSeeds);
        sink.Progress(end.looked, end.matches);
        if (sink.StopAsked() && end.looked < total) {
            end.reason = SearchEnd::Reason::Stopped;
            break;
        }
    }
    crew.StopAndJoin();
    // What a thread threw ends the search as it would have ended a run (out of memory, or a
    // message of its own).
    if (crew.failure) std::rethrow_exception(crew.failure);
    if (end.reason != SearchEnd::Reason::Finished && end.reason != SearchEnd::Reason::Stopped) return end;
    if (plan.keep == SearchPlan::Keep::Stats && end.matches > 0) {
        for (std::size_t fact = 0; fact < kFactCount; ++fact) {
            if (plan.statsFacts[fact]) end.stats.emplace_back(static_cast<Fact>(fact), distributions[fact].Summary());
        }
    }
    if (plan.keep == SearchPlan::Keep::Best) {
        for (const BestSeeds::Entry& entry : best.Ranked()) {
            if (!sink.Match(entry.seed)) {
                end.reason = SearchEnd::Reason::SinkFailed;
                break;
            }
        }
    }
    return end;
}

}  // namespace zxmaze
