/*
 * Builds the table of listing faults and the checks made after each run. A ListingFault names a
 * case, its output path, flags for cases the window's tests skip, a setUp that stages files
 * relative to the working folder and returns an empty string or a reason to skip, an expected
 * error and an optional extra check. FileIdentity captures a file's metadata and, for regular
 * files, its bytes, attributes and ACL text; ExpectOutcome compares a capture taken before the run
 * with one taken after, and the folder's names. Stage undoes setUp's mounts and kernel settings
 * when destroyed.
 */
#include "support/listing_faults.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

namespace fs = std::filesystem;

// The bytes of every file staged before a run; a failed run must leave them as they are, and the
// planted link's check compares victim.txt with them.
const std::string kPrevious = "; the previous listing\r\n\r\ndefb #01,#01\r\ndefb #01,#00\r\n";

// What a command printed, or nothing when it failed.
std::optional<std::string> Output(const std::string& command) {
    // popen runs the command through the shell; the result is empty when the pipe cannot be opened
    // or when pclose reports an exit status other than zero.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    return ::pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

// Error output goes into the pipe, so a failing tool prints nothing; the non-empty result becomes
// the case's skip reason, for example when setfacl is not installed.
std::string Run(const std::string& command) {
    return Output(command + " 2>&1") ? "" : "'" + command + "' failed here";
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Writes the previous listing and sets its mode with chmod, giving a skip reason if that fails;
// the Stage is not used.
std::string Previous(Stage&, const std::string& name = "labirint.txt", mode_t mode = 0644) {
    WriteFile(name, kPrevious);
    return ::chmod(name.c_str(), mode) == 0 ? "" : "chmod failed";
}

// Whoever writes, the working folder must be reachable.
std::string OpenFolder(Stage& stage, mode_t mode) {
    return ::chmod(stage.dir.c_str(), mode) == 0 ? "" : "chmod of the folder failed";
}

// Stops at the first step that gives a reason, so a later step such as setfacl never runs on a
// file an earlier step failed to make.
std::string Chain(std::initializer_list<std::function<std::string()>> steps) {
    for (const auto& step : steps) {
        if (std::string why = step(); !why.empty()) return why;
    }
    return "";
}

// 16 folders of 250 bytes and a name: 4085 bytes, ten short of the longest path the system takes.
std::string NearPathMax() {
    std::string path;
    for (int i = 0; i < 16; ++i) path += std::string(250, static_cast<char>('a' + i)) + "/";
    // Each part is 250 letters and a slash, 251 bytes, so 16 × 251 = 4016, and the 69-byte file
    // name brings the total to 4085.
    return path + std::string(69, 'n');
}

// The kernel's rule against following another user's link in a sticky, world-writable folder is
// off on some machines; it is switched on for the case and back afterwards.
std::string ProtectLinks(Stage& stage) {
    const char* setting = "/proc/sys/fs/protected_symlinks";
    std::string value;
    // If the file cannot be read, the value stays empty, which is not "1", so the root check and
    // the write follow.
    std::ifstream(setting) >> value;
    if (value == "1") return "";
    if (::geteuid() != 0) return "fs.protected_symlinks is off and only root may switch it on";
    if (!(std::ofstream(setting) << "1\n")) return "cannot switch fs.protected_symlinks on";
    // The lambda keeps the value read at the start, so the end of the stage writes back whatever
    // was there before.
    stage.atEnd.push_back([setting, value] { std::ofstream(setting) << value << "\n"; });
    return "";
}

std::string BindMount(Stage& stage) {
    if (::geteuid() != 0) return "needs root to bind-mount";
    fs::create_directory("volume");
    WriteFile("volume/data.txt", kPrevious);
    // A file bind mount needs an existing file as its target; afterwards writes to labirint.txt
    // reach volume/data.txt, which the case's check reads.
    WriteFile("labirint.txt", "");
    const std::string target = (stage.dir / "labirint.txt").string();
    if (::mount((stage.dir / "volume" / "data.txt").c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return "bind mount failed here";
    }
    stage.atEnd.push_back([target] { ::umount2(target.c_str(), MNT_DETACH); });
    return "";
}

std::string PlantLink(Stage& stage) {
    if (::geteuid() != 0) return "needs root to be the victim and to give the link to nobody";
    WriteFile("victim.txt", kPrevious);
    fs::create_symlink("victim.txt", "labirint.txt");
    // lchown changes the link itself, not victim.txt, to owner and group 65534.
    if (::lchown("labirint.txt", 65534, 65534) != 0) return "lchown failed";
    // The expected access error and an unchanged victim.txt depend on the kernel refusing to
    // follow this link, so the protection is switched on last.
    return ProtectLinks(stage);
}

void ExpectFileHolds(const fs::path& path, const std::string& bytes) {
    // Compared with ==, so a mismatch prints only the path and the byte count.
    EXPECT_TRUE(ReadFile(path) == bytes) << path << " holds " << ReadFile(path).size() << " bytes";
}

// Designated initializers must follow ListingFault's field order; a case without .error expects
// success, and ExpectOutcome then requires the engine's listing in the file.
std::vector<ListingFault> MakeFaults() {
    std::vector<ListingFault> faults;
    const auto add = [&](ListingFault fault) { faults.push_back(std::move(fault)); };
    // The control.
    add({.name = "PlainListing", .output = "labirint.txt", .setUp = [](Stage& s) { return Previous(s); }});
    // The rule on permission bits comes first, even for root.
    add({.name = "NoWriteBitsEvenForRoot",
         .output = "labirint.txt",
         .setUp = [](Stage& s) { return Previous(s, "labirint.txt", 0444); },
         .error = "File access denied."});
    // A shared folder: the listing is open to all, the folder is root's.
    add({.name = "WritableListingInAFolderOfRoots",
         .output = "labirint.txt",
         .asNobody = true,
         .setUp = [](Stage& s) { return Chain({[&] { return OpenFolder(s, 0755); }, [&] { return Previous(s, "labirint.txt", 0666); }}); }});
    // Another user's file in a folder open to all: its bits grant write, but not to this user.
    add({.name = "AnotherUsersListing",
         .output = "labirint.txt",
         .asNobody = true,
         .setUp = [](Stage& s) { return Chain({[&] { return OpenFolder(s, 0777); }, [&] { return Previous(s); }}); },
         .error = "File access denied."});
    add({.name = "HardLinkedListing",
         .output = "labirint.txt",
         .setUp =
             [](Stage& s) {
                 fs::create_directory("levels");
                 std::string why = Previous(s);
                 // level1.txt is a second name for the same inode, so the check passes only if the
                 // run writes into the existing file, and ExpectOutcome still sees two links.
                 fs::create_hard_link("labirint.txt", "levels/level1.txt");
                 return why;
             },
         .check = [](const std::string& expected) { ExpectFileHolds("levels/level1.txt", expected); }});
    // An ACL whose mask gives the group read and write, while the file's own group bits are read only.
    add({.name = "ListingWithAnAcl",
         .output = "labirint.txt",
         .setUp = [](Stage& s) {
             // ExpectOutcome compares getfacl's text before and after the run, so the run must
             // leave these entries and the 0640 mode in place.
             return Chain({[&] { return Previous(s, "labirint.txt", 0640); },
                           [&] { return Run("setfacl -m u:nobody:rw,g::r " + Quoted("labirint.txt")); }});
         }});
    add({.name = "ListingWithUserAttributes",
         .output = "labirint.txt",
         .setUp = [](Stage& s) {
             // ExpectOutcome compares the name and bytes of every attribute, so the run must keep
             // both.
             return Chain({[&] { return Previous(s); },
                           [&] { return Run("setfattr -n user.zxmaze.level -v 3 " + Quoted("labirint.txt")); },
                           [&] { return Run("setfattr -n user.zxmaze.note -v 0sAAEC/w== " + Quoted("labirint.txt")); }});
         }});
    add({.name = "SetuidSetgidListingOfAnotherOwner",
         .output = "labirint.txt",
         .setUp = [](Stage& s) {
             // The explicit std::string gives the lambda's two returns one type; 06775 sets the
             // setuid and setgid bits, and the run must keep the owner, the group and the mode.
             if (::geteuid() != 0) return std::string("needs root to give the listing away");
             return Chain({[&] { return Previous(s); },
                           [&] { return ::chown("labirint.txt", 65534, 65534) == 0 ? "" : "chown failed"; },
                           [&] { return ::chmod("labirint.txt", 06775) == 0 ? "" : "chmod failed"; }});
         }});
    // A new file in this folder would inherit an ACL; the listing has none and must get none.
    add({.name = "FolderWithADefaultAcl",
         .output = "labirint.txt",
         .setUp = [](Stage& s) {
             // A new file would inherit the folder's default entries, so the ACL comparison fails
             // if the listing is replaced by a new file.
             return Chain({[&] { return Previous(s); }, [&] { return Run("setfacl -d -m u:nobody:rwx " + Quoted(".")); }});
         }});
    // One file of a container's volume mounted on the listing's name.
    add({.name = "BindMountedListing",
         .output = "labirint.txt",
         .setUp = BindMount,
         .check = [](const std::string& expected) { ExpectFileHolds("volume/data.txt", expected); }});
    add({.name = "NameOf255Bytes", .output = std::string(255, 'n'), .setUp = [](Stage& s) { return Previous(s, std::string(255, 'n')); }});
    // Nothing is staged, so there is no capture from before the run: only the new file's bytes and
    // its being the one new name are checked.
    add({.name = "NewNameOf255Bytes", .output = std::string(254, 'm') + "x", .setUp = [](Stage&) { return std::string(); }});
    add({.name = "PathNearPathMax", .output = NearPathMax(), .setUp = [](Stage& s) {
             // The folders are created relative to the working folder; the end step removes the
             // first path component, which holds the whole chain.
             fs::create_directories(fs::path(NearPathMax()).parent_path());
             // Removed from here: from the folder's absolute path the names would be too long.
             s.atEnd.push_back([] { fs::remove_all(*fs::path(NearPathMax()).begin()); });
             return Previous(s, NearPathMax());
         }});
    add({.name = "WithoutProc", .output = "labirint.txt", .withoutProc = true, .setUp = [](Stage& s) { return Previous(s); }});
    add({.name = "WithoutUnnamedTemporaryFiles",
         .output = "labirint.txt",
         .withoutUnnamedTemporary = true,
         .setUp = [](Stage& s) { return Previous(s); }});
    add({.name = "NewListingWithoutProcAsNobody",
         .output = "labirint.txt",
         .asNobody = true,
         .withoutProc = true,
         .setUp = [](Stage& s) { return OpenFolder(s, 0777); }});
    add({.name = "NewListingWithoutProcNorUnnamedTemporaryFiles",
         .output = "labirint.txt",
         .withoutProc = true,
         .withoutUnnamedTemporary = true,
         .setUp = [](Stage&) { return std::string(); }});
    // Root in a sticky folder open to all, where another user planted a link to root's file.
    add({.name = "PlantedLinkInAStickyFolder",
         .output = "labirint.txt",
         .setUp = [](Stage& s) { return Chain({[&] { return OpenFolder(s, 01777); }, [&] { return PlantLink(s); }}); },
         .error = "File access denied.",
         .check = [](const std::string&) { ExpectFileHolds("victim.txt", kPrevious); }});
    // FileIdentity reads no bytes from a FIFO, so for this failing run only the metadata and the
    // inode are held to what they were.
    add({.name = "FifoWithoutReader",
         .output = "labirint.txt",
         .setUp = [](Stage& s) { return ::mkfifo("labirint.txt", 0644) == 0 ? "" : "mkfifo failed"; },
         .error = "No such device or address."});
    return faults;
}

}  // namespace

std::optional<FileIdentity> FileIdentity::Of(const fs::path& path) {
    struct stat info {};
    // stat follows symbolic links; a missing path gives nullopt, and ExpectOutcome then skips the
    // before-and-after comparison.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    FileIdentity identity;
    identity.owner = info.st_uid;
    identity.group = info.st_gid;
    identity.mode = info.st_mode;
    identity.links = info.st_nlink;
    identity.inode = info.st_ino;
    if (!S_ISREG(info.st_mode)) return identity;  // a FIFO would wait for a writer
    identity.bytes = ReadFile(path);
    std::string names(65536, '\0');
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    // Names are separated by NUL bytes; "user.a\0user.b\0" gives offsets 0 and 7, and the loop
    // stops at 14. A negative size means no pass runs.
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
        identity.attributes[name] = value;
    }
    // An empty string when getfacl fails, so the two captures then agree.
    identity.acl = Output("getfacl -p " + Quoted(path) + " 2>/dev/null").value_or("");
    return identity;
}

const std::vector<ListingFault>& ListingFaults() {
    // Built once on first use, so every suite instantiated from it gets the same cases and names.
    static const std::vector<ListingFault> faults = MakeFaults();
    return faults;
}

InFolder::InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }

InFolder::~InFolder() { fs::current_path(previous_); }

Stage::~Stage() {
    // Undo steps run newest first, so each is undone before the staging it was built on.
    for (auto step = atEnd.rbegin(); step != atEnd.rend(); ++step) (*step)();
}

void ExpectOutcome(const ListingFault& fault, const std::optional<FileIdentity>& before,
                   const std::vector<std::string>& namesBefore, bool failed, const std::string& expected) {
    const fs::path listing = fault.output;
    // For a bare name the folder is the working folder; for the deep path it is the innermost
    // folder.
    const fs::path folder = listing.has_parent_path() ? listing.parent_path() : fs::path(".");
    const auto after = FileIdentity::Of(listing);
    if (!failed) {
        ASSERT_TRUE(after.has_value()) << "no listing";
        EXPECT_TRUE(after->bytes == expected) << "the listing holds " << after->bytes.size() << " bytes";
    }
    // The metadata is compared only when a file existed both before and after the run; the bytes
    // and the inode must match the old ones only when the run failed.
    if (before && after) {
        if (failed) EXPECT_EQ(after->bytes, before->bytes) << "the previous file was changed";
        EXPECT_EQ(after->owner, before->owner);
        EXPECT_EQ(after->group, before->group);
        EXPECT_EQ(after->mode, before->mode) << std::oct << after->mode << " was " << before->mode;
        EXPECT_EQ(after->links, before->links);
        EXPECT_EQ(after->attributes, before->attributes);
        EXPECT_EQ(after->acl, before->acl);
        if (failed) EXPECT_EQ(after->inode, before->inode);
    }
    // No temporary file, nor any other new file, beside the listing.
    std::vector<std::string> names = namesBefore;
    // A successful run may add the listing's name where no file stood before; the list is sorted
    // again before it is compared with ListFolder's.
    if (!failed && std::find(names.begin(), names.end(), listing.filename().string()) == names.end()) {
        names.push_back(listing.filename().string());
        std::sort(names.begin(), names.end());
    }
    EXPECT_EQ(ListFolder(folder), names);
    if (fault.check) fault.check(expected);
}

void PrintTo(const ListingFault& fault, std::ostream* os) { *os << fault.name; }

}  // namespace zxmaze::testing
