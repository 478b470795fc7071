/*
 * Spools each run's part into an unnamed temporary file, opened on the first Append, then serves
 * the whole file as start, parts and end in pieces. Close flushes the parts and sets the start and
 * end, so it must come before Size, Rewind and Next. Next walks stage_ from 0 to 3 and returns an
 * empty view once done.
 */
#include "cli/file_spool.hpp"

#include <cerrno>

#include "core/maze_error.hpp"
#include "io/io_error.hpp"

namespace zxmaze {
namespace {

constexpr std::size_t kPieceSize = 1 << 16;

}  // namespace

void FileSpool::Fail(int error) const {
    // An errno of 0 becomes EIO, so the message always names an error.
    throw MazeError("the " + what_ + "'s temporary file: " + IoErrorMessage(error != 0 ? error : EIO));
}

void FileSpool::Append(std::string_view part) {
    // Opened lazily: a spool with no parts never creates a temporary file.
    if (!parts_) {
        parts_.reset(std::tmpfile());
        if (!parts_) Fail(errno);
    }
    if (std::fwrite(part.data(), 1, part.size(), parts_.get()) != part.size()) Fail(errno);
    partBytes_ += part.size();
}

void FileSpool::Close(std::string start, std::string end) {
    // Flushing here makes a failed buffered write throw now rather than while the file is read.
    if (parts_ && std::fflush(parts_.get()) != 0) Fail(errno);
    start_ = std::move(start);
    end_ = std::move(end);
}

std::uint64_t FileSpool::Size() const { return start_.size() + partBytes_ + end_.size(); }

void FileSpool::Rewind() {
    stage_ = 0;
    if (parts_ && std::fseek(parts_.get(), 0, SEEK_SET) != 0) Fail(errno);
}

std::string_view FileSpool::Next() {
    switch (stage_) {
        case 0:
            stage_ = 1;
            // An empty piece ends the bytes: a file with no start goes on with its parts.
            if (!start_.empty()) return start_;
            [[fallthrough]];
        case 1: {
            if (parts_) {
                // Pieces are at most 64 KiB; a read of 0 bytes with no error ends the parts.
                buffer_.resize(kPieceSize);
                const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), parts_.get());
                if (got > 0) return std::string_view(buffer_.data(), got);
                if (std::ferror(parts_.get())) Fail(errno);
            }
            stage_ = 2;
            return end_;
        }
        case 2: stage_ = 3; return {};
        default: return {};
    }
}

}  // namespace zxmaze
