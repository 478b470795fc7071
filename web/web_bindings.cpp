// The engine as the page's JavaScript sees it (embind): texts in, and out plain objects whose bytes
// are Uint8Arrays copied out of the module's memory. Settings travel as an object whose keys are
// zxmaze-cli's long options without their dashes ("columns", "code-wall1", "half-byte"), the names
// the page's links use too. Seeds travel as decimal texts, as they pass JavaScript's exact integers.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <charconv>

#include "core/maze_error.hpp"
#include "preview/colours.hpp"
#include "tiled/tileset_pixels.hpp"
#include "web/web_engine.hpp"

namespace zxmaze {
namespace {

using emscripten::val;

std::string Key(std::string_view option) { return std::string(option.substr(2)); }

std::string TextOf(const val& object, const std::string& key, const std::string& fallback) {
    const val value = object[key];
    return value.isUndefined() || value.isNull() ? fallback : value.as<std::string>();
}

bool FlagOf(const val& object, const std::string& key) {
    const val value = object[key];
    return !value.isUndefined() && !value.isNull() && value.as<bool>();
}

WebSettings SettingsOf(const val& object) {
    WebSettings settings = WebSettings::Defaults();
    for (const SettingEntry& entry : kSettingTable) {
        auto& text = settings.settingTexts[IndexOf(entry.field)];
        text = TextOf(object, Key(entry.option), text);
    }
    for (const CodeEntry& entry : kCodeTable) {
        auto& text = settings.codeTexts[IndexOf(entry.field)];
        text = TextOf(object, Key(entry.option), text);
    }
    settings.halfByte = FlagOf(object, "half-byte");
    settings.randomNode = FlagOf(object, "random-node");
    return settings;
}

std::optional<std::uint64_t> SeedOf(const std::string& text) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, seed);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
    return seed;
}

val BytesOf(const void* data, std::size_t size) {
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(size, static_cast<const std::uint8_t*>(data)));
}
val BytesOf(const std::string& bytes) { return BytesOf(bytes.data(), bytes.size()); }

template <typename T>
val ArrayOf(const char* type, const std::vector<T>& values) {
    return val::global(type).new_(emscripten::typed_memory_view(values.size(), values.data()));
}

val Failure(const std::string& message, const std::string& option = "") {
    val result = val::object();
    result.set("ok", false);
    result.set("error", message);
    result.set("errorOption", option);
    return result;
}

class PageEngine {
public:
    // {ok, status, listing, cells, seed, growth} or {ok: false, error, errorOption}.
    val Run(const val& settings, const std::string& seedText, bool stepByStep) {
        const auto seed = SeedOf(seedText);
        if (!seed) return Failure("--seed takes a number from 0 to 18446744073709551615", "--seed");
        WebRun run = engine_.Run(SettingsOf(settings), *seed, stepByStep);
        if (!run.ok) return Failure(run.error, run.errorOption);
        val result = val::object();
        result.set("ok", true);
        result.set("seed", seedText);
        result.set("status", run.status);
        result.set("listing", BytesOf(run.listing));
        result.set("cells", BytesOf(run.cells.data(), run.cells.size()));
        if (stepByStep) {
            val growth = val::object();
            growth.set("stepEnds", ArrayOf("Uint32Array", run.growth.stepEnds));
            growth.set("changes", ArrayOf("Uint32Array", run.growth.changes));
            growth.set("statusSteps", ArrayOf("Uint32Array", run.growth.statusSteps));
            val texts = val::array();
            for (const std::string& text : run.growth.statusTexts) texts.call<void>("push", text);
            growth.set("statusTexts", texts);
            result.set("growth", growth);
        }
        return result;
    }

    std::string Report() const { return engine_.Report(); }

    // {ok, width, height, pixels} or {ok: false, error}.
    val LevelPicture(const std::string& cellSize) const {
        const WebPicture picture = engine_.LevelPicture(cellSize);
        if (!picture.ok) return Failure(picture.error, "--cell-size");
        val result = val::object();
        result.set("ok", true);
        result.set("width", picture.width);
        result.set("height", picture.height);
        result.set("pixels", BytesOf(picture.pixels.data(), picture.pixels.size()));
        return result;
    }

    // {ok, bytes} or {ok: false, error}; `request` holds kind, format, label, objects, compress
    // ("zx0"), loader, org.
    val File(const val& request) const {
        WebFileRequest file;
        file.kind = TextOf(request, "kind", "");
        file.format = TextOf(request, "format", "asm");
        if (!request["label"].isUndefined() && !request["label"].isNull()) {
            file.label = request["label"].as<std::string>();
        }
        file.objects = FlagOf(request, "objects");
        file.zx0 = TextOf(request, "compress", "") == "zx0";
        file.loader = FlagOf(request, "loader");
        file.org = TextOf(request, "org", file.org);
        const WebFile made = engine_.File(file);
        if (!made.ok) return Failure(made.error);
        val result = val::object();
        result.set("ok", true);
        result.set("bytes", BytesOf(made.bytes));
        return result;
    }

    // {ok, matches: [seed texts]} or {ok: false, error, errorOption}.
    val Search(const val& settings, const std::string& firstText, double count, const std::string& where) {
        const auto first = SeedOf(firstText);
        if (!first) return Failure("--seed takes a number from 0 to 18446744073709551615", "--seed");
        if (const auto problem = WebEngine::WhereProblem(where)) return Failure("--where: " + *problem, "--where");
        std::vector<std::uint64_t> matches;
        try {
            matches = engine_.Search(SettingsOf(settings), *first, static_cast<std::uint64_t>(count), where);
        } catch (const MazeError& error) {
            const auto setting = error.Setting();
            return Failure(error.DisplayText(), setting ? std::string(EntryOf(*setting).option) : "");
        }
        val result = val::object();
        result.set("ok", true);
        val seeds = val::array();
        for (const std::uint64_t seed : matches) seeds.call<void>("push", std::to_string(seed));
        result.set("matches", seeds);
        return result;
    }

private:
    WebEngine engine_;
};

// The form's fields from the settings table: the page builds its form from this, so that the
// captions, defaults and names are the window's and the CLI's.
val FormFields() {
    val fields = val::array();
    const auto add = [&](std::string_view option, std::string_view caption, std::string_view defaultText,
                         std::string_view editName, const char* group) {
        val field = val::object();
        field.set("key", Key(option));
        field.set("caption", std::string(caption));
        field.set("defaultText", std::string(defaultText));
        field.set("editName", std::string(editName));
        field.set("group", std::string(group));
        fields.call<void>("push", field);
    };
    for (const SettingEntry& entry : kSettingTable) {
        add(entry.option, entry.caption, entry.defaultText, entry.editName, "setting");
    }
    for (const CodeEntry& entry : kCodeTable)
        add(entry.option, entry.caption, entry.defaultText, entry.editName, "code");
    return fields;
}

// The colour of every element code, as RGB triples by code: the step-by-step picture paints with them.
val Palette() {
    std::vector<std::uint8_t> rgb;
    for (int code = 0; code < 256; ++code) {
        const Rgb colour = ColourOf(static_cast<CellCode>(code));
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return BytesOf(rgb.data(), rgb.size());
}

// The tileset picture a Tiled map names, {width, height, pixels (RGB)}: the page encodes it as PNG.
val TilesetPicture() {
    const std::vector<std::uint8_t> rgb = TilesetPixels();
    val picture = val::object();
    picture.set("width", kTilesetWidth);
    picture.set("height", kTilesetHeight);
    picture.set("pixels", BytesOf(rgb.data(), rgb.size()));
    return picture;
}

// The benchmark's loop, timed by bench/web: the listings' bytes of `count` default runs from `firstSeed`.
double DefaultRunListings(const std::string& firstSeed, int count) {
    const auto seed = SeedOf(firstSeed);
    if (!seed || count < 0) return -1;
    return static_cast<double>(WebEngine::DefaultRunListings(*seed, count));
}

}  // namespace
}  // namespace zxmaze

EMSCRIPTEN_BINDINGS(zxmaze) {
    emscripten::class_<zxmaze::PageEngine>("Engine")
        .constructor<>()
        .function("run", &zxmaze::PageEngine::Run)
        .function("file", &zxmaze::PageEngine::File)
        .function("report", &zxmaze::PageEngine::Report)
        .function("levelPicture", &zxmaze::PageEngine::LevelPicture)
        .function("search", &zxmaze::PageEngine::Search);
    emscripten::function("formFields", &zxmaze::FormFields);
    emscripten::function("palette", &zxmaze::Palette);
    emscripten::function("tilesetPicture", &zxmaze::TilesetPicture);
    emscripten::function("defaultRunListings", &zxmaze::DefaultRunListings);
    emscripten::function(
        "version", +[] { return std::string(ZXMAZE_VERSION); });
}
