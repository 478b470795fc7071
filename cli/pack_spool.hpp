#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "export/data_file.hpp"
#include "io/safe_file_writer.hpp"

namespace zxmaze {

// The pack of a call, kept on disk while the runs are made: each maze's part is written to an
// unnamed temporary file as it is made, so memory stays flat however many runs the pack holds;
// after the last run it is the bytes of the pack file (its start, every part, its end), read in
// pieces by the writer.
class PackSpool : public FileSource {
public:
    explicit PackSpool(DataFileOptions options);

    // Appends one maze's part. Throws MazeError when the temporary file cannot be written.
    void Add(const MazeData& maze);

    // Makes the start and end from the parts added; call before writing.
    void Close();

    std::uint64_t Size() const override;
    void Rewind() override;
    std::string_view Next() override;

private:
    DataFileOptions options_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> parts_;
    std::uint64_t partBytes_ = 0;
    PackSummary summary_;
    std::string start_;
    std::string end_;
    int stage_ = 0;  // 0 the start, 1 the parts, 2 the end, 3 done
    std::string buffer_;
};

}  // namespace zxmaze
