#include <iostream>

#include "cli/run_cli.hpp"
#include "cli/standard_output.hpp"
#include "io/file_signals.hpp"

int main(int argc, char** argv) {
    zxmaze::KeepStandardDescriptorsTaken();
    zxmaze::ReportFileErrorsInsteadOfSignals();
    // Every write to stdout and stderr is checked, so their buffers are the program's own.
    zxmaze::DescriptorOutput standardOutput(1);
    zxmaze::DescriptorOutput standardError(2);
    std::ostream out(&standardOutput);
    std::ostream err(&standardError);
    const int status = zxmaze::RunCli(std::vector<std::string>(argv + 1, argv + argc), out, err);
    err.flush();
    return status;
}
