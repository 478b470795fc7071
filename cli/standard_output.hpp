#pragma once

#include <array>
#include <streambuf>

namespace zxmaze {

// A stream buffer onto a file descriptor (stdout, stderr) that keeps the errno of a failed write,
// so the CLI can say why its output failed. When the reader of a pipe has gone (EPIPE), it ends the
// process at once as SIGPIPE ends a filter, whatever was done with SIGPIPE for writing files.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    ~DescriptorOutput() override { sync(); }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    int Descriptor() const { return fd_; }
    // 0, or the errno of the first write that failed.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();

    int fd_;
    int error_ = 0;
    std::array<char, 8192> buffer_{};
};

// When `fd` is a pipe or socket whose reader has gone, ends the process as SIGPIPE ends a filter
// (status 141 in a shell), whatever was done with SIGPIPE for writing files; otherwise returns.
void EndIfReaderGone(int fd);

// Descriptors 0, 1 and 2 are kept taken, so that no file the program opens becomes its standard
// output when the caller closed it (`zxmaze-cli >&-`); a closed stdout or stderr is taken by a
// read-only /dev/null, so that writing to it fails (EBADF) and is reported, not lost. Call first.
void KeepStandardDescriptorsTaken();

}  // namespace zxmaze
