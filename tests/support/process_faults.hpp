#pragma once

#include <string>

namespace zxmaze::testing {

// Ways to take something away from the calling process for a file-system fault test. Each
// changes the process for good, so call them in a child. Each returns "" or why it could not.

// Opening with O_TMPFILE fails with EOPNOTSUPP from now on, as on a file system without unnamed
// temporary files. A seccomp filter, so the program under test carries no switch of its own for
// this, and the filter stays across exec (the kill soak runs zxmaze-cli under it).
std::string RefuseUnnamedTemporaryFiles();

// /proc is covered by an empty file system, in a mount namespace of this process only, as in a
// chroot or sandbox that does not mount it.
std::string HideProc();

// Runs on as the user and group nobody (65534), with no other groups; needs root.
std::string BecomeNobody();

}  // namespace zxmaze::testing
