/*
 * Spools a pack's parts to an unnamed temporary file as runs are added, then serves the pack back
 * as a sequence of byte pieces. Add writes one part and updates the summary. Close flushes the
 * file and builds the start and end from that summary. Rewind and Next then give the start, the
 * parts in reads of up to 64 KiB, the end, and finally an empty view.
 */
#include "cli/pack_spool.hpp"

#include <cerrno>

#include "core/maze_error.hpp"
#include "io/io_error.hpp"

namespace zxmaze {
namespace {

constexpr std::size_t kPieceSize = 1 << 16;

// A zero errno, from a failure that set none, is reported as EIO.
[[noreturn]] void FailSpool(int error) {
    throw MazeError("the pack's temporary file: " + IoErrorMessage(error != 0 ? error : EIO));
}

}  // namespace

// A failed tmpfile leaves parts_ null, and the failure only shows at the first Add or Close,
// through errno as it stands then.
PackSpool::PackSpool(DataFileOptions options) : options_(std::move(options)), parts_(std::tmpfile(), &std::fclose) {}

void PackSpool::Add(const MazeData& maze) {
    if (!parts_) FailSpool(errno);
    const std::string part = PackPart(options_, maze, summary_);
    if (std::fwrite(part.data(), 1, part.size(), parts_.get()) != part.size()) FailSpool(errno);
    partBytes_ += part.size();
}

void PackSpool::Close() {
    if (!parts_) FailSpool(errno);
    if (std::fflush(parts_.get()) != 0) FailSpool(errno);
    start_ = PackStart(options_, summary_.count);
    end_ = PackEnd(options_, summary_);
}

std::uint64_t PackSpool::Size() const { return start_.size() + partBytes_ + end_.size(); }

void PackSpool::Rewind() {
    stage_ = 0;
    if (std::fseek(parts_.get(), 0, SEEK_SET) != 0) FailSpool(errno);
}

std::string_view PackSpool::Next() {
    switch (stage_) {
        case 0: stage_ = 1; return start_;
        case 1: {
            buffer_.resize(kPieceSize);
            const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), parts_.get());
            if (got > 0) return std::string_view(buffer_.data(), got);
            if (std::ferror(parts_.get())) FailSpool(errno);
            stage_ = 2;
            return end_;
        }
        case 2: stage_ = 3; return {};
        default: return {};
    }
}

}  // namespace zxmaze
