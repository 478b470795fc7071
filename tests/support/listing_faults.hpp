#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zxmaze::testing {

// What makes a file what it is, to compare before and after a run: its bytes, owner, group, whole
// mode, link count, inode, extended attributes (ACLs are stored as such) and the ACL as getfacl
// prints it.
struct FileIdentity {
    std::string bytes;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    ino_t inode = 0;
    std::map<std::string, std::string> attributes;
    std::string acl;

    static std::optional<FileIdentity> Of(const std::filesystem::path& path);
};

// A working folder made ready for one case; `atEnd` undoes, last first, what removing the folder
// cannot (mounts, system settings) when the stage goes, which must be before its folder goes.
struct Stage {
    explicit Stage(std::filesystem::path folder) : dir(std::move(folder)) {}
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    std::filesystem::path dir;
    std::vector<std::function<void()>> atEnd;
};

// Makes `folder` the working folder for as long as it lives; the cases work in it with paths
// relative to it (one of them is longer than an absolute path may be).
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// One way the listing's place can be set up, and what writing the listing there must do. The same
// table serves zxmaze-cli and the window; each runs the cases it can (the window writes only
// "labirint.txt" and cannot change its process).
struct ListingFault {
    const char* name;
    std::string output;  // the listing's path, relative to the working folder
    // What the writing process needs besides the folder.
    bool asNobody = false;              // run as the user nobody (root runs the set-up)
    bool withoutProc = false;           // /proc hidden
    bool withoutUnnamedTemporary = false;  // O_TMPFILE refused
    // Prepares the working folder, which is the current one; returns "" or why this machine cannot.
    std::function<std::string(Stage&)> setUp;
    // The message as the window shows it, or nullptr when the listing is written.
    const char* error = nullptr;
    // Further checks of the case, in the working folder, given the listing that was expected.
    std::function<void(const std::string&)> check;
};

const std::vector<ListingFault>& ListingFaults();

// Checks what a run left, in the working folder: the listing `expected` in place of the previous
// one keeping its identity (owner, group, mode, links, attributes, ACL), or the previous file byte
// for byte when the case fails; and no temporary file left in the listing's folder (`namesBefore`:
// that folder before the run).
void ExpectOutcome(const ListingFault& fault, const std::optional<FileIdentity>& before,
                   const std::vector<std::string>& namesBefore, bool failed, const std::string& expected);

void PrintTo(const ListingFault& fault, std::ostream* os);

}  // namespace zxmaze::testing
