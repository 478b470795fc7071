/*
 * Turns output path patterns into the paths of single runs, finds the run a given path belongs to,
 * and checks whether two patterns can name the same file within `count` runs. For that check,
 * PatternsMeet splits each pattern into the texts around its "{n}"s with Pieces and tries every
 * pair of run-number lengths. For each pair, Places lays out both texts place by place, and Unify
 * ties the digits that must agree and picks the smallest run numbers that satisfy every tie.
 */
#include "cli/run_outputs.hpp"

#include <array>
#include <numeric>

namespace zxmaze {
namespace {

constexpr std::string_view kRunNumber = "{n}";

// A pattern as the texts between its "{n}"s.
std::vector<std::string_view> Pieces(std::string_view pattern, bool numbered) {
    std::vector<std::string_view> pieces;
    // A pattern that is not numbered keeps any "{n}" as plain text, so it stays one piece.
    if (!numbered) return {pattern};
    for (std::size_t from = 0;;) {
        const auto at = pattern.find(kRunNumber, from);
        // "a{n}b{n}" gives "a", "b" and "", which is always one piece more than the number of
        // "{n}"s.
        pieces.push_back(pattern.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return pieces;
        from = at + kRunNumber.size();
    }
}

int DigitCount(std::uint64_t number) {
    int digits = 1;
    // 0 counts as 1 digit; 120 as 3.
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

// One place of a pattern's text for runs of a given digit count: a character, or digit k of the
// run (most significant first) as -(k + 1).
std::vector<int> Places(const std::vector<std::string_view>& pieces, int digits) {
    std::vector<int> places;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            // Every "{n}" gets the same markers -1 to -digits, so all of a pattern's run numbers
            // are tied as one number.
            for (int k = 0; k < digits; ++k) places.push_back(-(k + 1));
        }
        // Characters are kept non-negative so they never clash with digit markers.
        for (const char c : pieces[i]) places.push_back(static_cast<unsigned char>(c));
    }
    return places;
}

// The digits of two run numbers of `digitsA` and `digitsB` digits, tied to each other and to fixed
// values by the places where the two texts must agree. Each free group of tied digits takes its
// smallest value (1 where it leads a number): that makes both numbers as small as they can be at
// once, so the texts meet within `count` runs exactly when these numbers are within it.
std::optional<RunPair> Unify(const std::vector<int>& a, int digitsA, const std::vector<int>& b, int digitsB,
                             std::uint64_t count) {
    constexpr int kMaxDigits = 20;
    // Union-find over the digits: those of `a` sit at 0..19 and those of `b` at 20..39. `value`
    // holds a group's fixed digit, or -1 when the group is free.
    std::array<int, 2 * kMaxDigits> parent{};
    std::array<int, 2 * kMaxDigits> value{};
    std::iota(parent.begin(), parent.end(), 0);
    value.fill(-1);
    const auto root = [&](int digit) {
        while (parent[static_cast<std::size_t>(digit)] != digit) digit = parent[static_cast<std::size_t>(digit)];
        return digit;
    };
    const auto fix = [&](int digit, int fixed) {
        int& held = value[static_cast<std::size_t>(root(digit))];
        // A group already fixed to another digit cannot also match this character.
        if (held >= 0 && held != fixed) return false;
        held = fixed;
        return true;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int x = a[i];
        const int y = b[i];
        if (x >= 0 && y >= 0) {
            if (x != y) return std::nullopt;
            continue;
        }
        if (x >= 0 || y >= 0) {
            const int character = x >= 0 ? x : y;
            // The digit comes from whichever side has a marker there; `b`'s digits are shifted by
            // kMaxDigits.
            const int digit = x >= 0 ? kMaxDigits + (-y - 1) : -x - 1;
            if (character < '0' || character > '9' || !fix(digit, character - '0')) return std::nullopt;
            continue;
        }
        const int rootX = root(-x - 1);
        const int rootY = root(kMaxDigits + (-y - 1));
        if (rootX == rootY) continue;
        const int heldX = value[static_cast<std::size_t>(rootX)];
        const int heldY = value[static_cast<std::size_t>(rootY)];
        if (heldX >= 0 && heldY >= 0 && heldX != heldY) return std::nullopt;
        parent[static_cast<std::size_t>(rootY)] = rootX;
        // Merging keeps the fixed value, if either group has one, because -1 marks a free group.
        value[static_cast<std::size_t>(rootX)] = std::max(heldX, heldY);
    }
    // A leading digit is never 0; a group holding one starts at 1.
    std::array<int, 2 * kMaxDigits> least{};
    if (digitsA > 0) least[static_cast<std::size_t>(root(0))] = 1;
    if (digitsB > 0) least[static_cast<std::size_t>(root(kMaxDigits))] = 1;
    const auto number = [&](int first, int digits) {
        std::uint64_t run = 0;
        for (int k = 0; k < digits; ++k) {
            const auto group = static_cast<std::size_t>(root(first + k));
            // A group fixed to 0 that holds a leading digit gives 0, which is refused below.
            if (value[group] >= 0 && value[group] < least[group]) return std::uint64_t{0};
            run = run * 10 + static_cast<std::uint64_t>(std::max(value[group], least[group]));
        }
        return run;
    };
    // A pattern without "{n}" is the same text in every run, so 1 stands for any run.
    const std::uint64_t runA = digitsA > 0 ? number(0, digitsA) : 1;
    const std::uint64_t runB = digitsB > 0 ? number(kMaxDigits, digitsB) : 1;
    if (runA == 0 || runB == 0 || runA > count || runB > count) return std::nullopt;
    return RunPair{runA, runB};
}

}  // namespace

const char* KindName(OutputKind kind) {
    switch (kind) {
        case OutputKind::Listing: return "listing";
        case OutputKind::Picture: return "picture";
        case OutputKind::LevelPicture: return "level picture";
        case OutputKind::Screen: return "screen";
        case OutputKind::Binary: return "binary";
        case OutputKind::RawBinary: return "raw binary";
        case OutputKind::Tape: return "tape";
        case OutputKind::Pack: return "pack";
        case OutputKind::Map: return "map";
        case OutputKind::Tileset: return "tileset picture";
    }
    // Reached only for a value outside the listed kinds.
    return "file";
}

bool HasRunNumber(const std::string& pattern) { return pattern.find(kRunNumber) != std::string::npos; }

bool Numbered(const RunOutput& output) { return !output.once && HasRunNumber(output.pattern); }

std::string ForRun(const std::string& pattern, std::uint64_t run) {
    const std::string number = std::to_string(run);
    std::string path;
    std::size_t from = 0;
    // "maze{n}.tap" with run 12 becomes "maze12.tap".
    for (auto at = pattern.find(kRunNumber); at != std::string::npos; at = pattern.find(kRunNumber, from)) {
        path.append(pattern, from, at - from).append(number);
        from = at + kRunNumber.size();
    }
    return path.append(pattern, from);
}

std::string PathOf(const RunOutput& output, std::uint64_t run) {
    return output.once ? output.pattern : ForRun(output.pattern, run);
}

std::optional<std::uint64_t> RunOfPath(const std::string& pattern, const std::string& path, std::uint64_t count) {
    const auto at = pattern.find(kRunNumber);
    // The path must start with the text before the first "{n}".
    if (at == std::string::npos || path.compare(0, at, pattern, 0, at) != 0) return std::nullopt;
    std::uint64_t run = 0;
    // Digits are taken one at a time, at most 20, and each candidate run is checked by rebuilding
    // the whole path. For "m{n}5" and "m125", run 1 gives "m15", which does not match, and run 12
    // gives "m125", which does.
    for (std::size_t end = at; end < path.size() && end - at < 20; ++end) {
        const char digit = path[end];
        // to_string never writes a leading 0, so a run starting with 0 cannot match.
        if (digit < '0' || digit > '9' || (end == at && digit == '0')) return std::nullopt;
        run = run * 10 + static_cast<std::uint64_t>(digit - '0');
        // Once the run is past `count`, longer runs only grow, so the search ends.
        if (run > count) return std::nullopt;
        if (ForRun(pattern, run) == path) return run;
    }
    return std::nullopt;
}

std::optional<RunPair> PatternsMeet(const std::string& a, bool aNumbered, const std::string& b, bool bNumbered,
                                    std::uint64_t count) {
    const auto piecesA = Pieces(a, aNumbered);
    const auto piecesB = Pieces(b, bNumbered);
    const int most = DigitCount(count);
    // A pattern without "{n}" is tried only with 0 digits.
    for (int digitsA = aNumbered ? 1 : 0; digitsA <= (aNumbered ? most : 0); ++digitsA) {
        const auto placesA = Places(piecesA, digitsA);
        for (int digitsB = bNumbered ? 1 : 0; digitsB <= (bNumbered ? most : 0); ++digitsB) {
            const auto placesB = Places(piecesB, digitsB);
            // Texts of different lengths can never be equal.
            if (placesA.size() != placesB.size()) continue;
            if (const auto runs = Unify(placesA, digitsA, placesB, digitsB, count)) return runs;
        }
    }
    return std::nullopt;
}

}  // namespace zxmaze
