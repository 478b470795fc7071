#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "io/safe_file_writer.hpp"

namespace zxmaze {

// A file that holds every run of a call (the pack, a tape of every run), kept on disk while the
// runs are made: each run's part is appended to an unnamed temporary file as it is made, so memory
// stays flat however many runs the file holds. After the last run it is the bytes of the file (a
// start and an end made from what the parts added up to, and every part between them), read in
// pieces by the writer.
class FileSpool : public FileSource {
public:
    // `what` names the file in messages ("pack": "the pack's temporary file: Disk full.").
    explicit FileSpool(std::string what) : what_(std::move(what)) {}

    // Appends one run's part. Throws MazeError when the temporary file cannot be written.
    void Append(std::string_view part);

    // Sets the bytes before and after the parts; call after the last part and before writing.
    void Close(std::string start, std::string end);

    std::uint64_t Size() const override;
    void Rewind() override;
    std::string_view Next() override;

private:
    [[noreturn]] void Fail(int error) const;

    std::string what_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> parts_{nullptr, &std::fclose};
    std::uint64_t partBytes_ = 0;
    std::string start_;
    std::string end_;
    int stage_ = 0;  // 0 the start, 1 the parts, 2 the end, 3 done
    std::string buffer_;
};

}  // namespace zxmaze
