/*
 * Turns the command line into an AppOptions value or, when the program should end at once, an exit
 * code. CLI11 first fills local strings and optionals and checks ranges and option pairs; the code
 * after the parse refuses empty names and bad combinations and moves the values over. The order of
 * that second part matters: --assets looks at what --resources left behind, and --screenshot at
 * whether a scenario was set. Mistakes are written to err and give 2.
 */
#include "app/app_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "platform/core/asset_root.hpp"

namespace app {

const char* versionText() {
    return CARGO_VERSION;
}

std::filesystem::path defaultBuildList() {
    return platform::assetRoot() / "scenes" / "build.json";
}

// One bad word discards the whole list. Order and repeats are kept, so "3,1,3" gives 3, 1, 3.
std::optional<std::vector<int>> parseLevelList(std::string_view text) {
    std::vector<int> out;
    std::size_t at = 0;
    // The test is <= so that the word after a trailing comma is still read: for "1," at becomes 2,
    // equal to the size, and the empty word there is refused. An empty text is refused the same
    // way.
    while (at <= text.size()) {
        // find gives npos after the last comma, and min turns that into the end of the text. In
        // "12,7" the words end at 2 and 4; at then becomes 5, past the size of 4, and the loop
        // ends.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view word = text.substr(at, comma - at);
        int v = 0;
        const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // from_chars stops at the first character it cannot use, so "2x" fails on p. A leading
        // space or plus sign, or a number too large for int, fails on ec, and 0 fails on the lower
        // bound.
        if (word.empty() || ec != std::errc{} || p != word.data() + word.size() || v < 1)
            return std::nullopt;
        out.push_back(v);
        at = comma + 1;
    }
    return out;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err) {
    AppOptions options;
    options.scenes = defaultBuildList();
    // The parser keeps references to these locals, so they have to outlive the parse call. scenes
    // starts with the default path so that the help text can print it.
    std::string scenario, scenes = options.scenes.string(), prefs, hostTrace, resources, screenshot,
        size, assets, record, levels, player, hostConfig;
    bool noVsync = false;
    std::vector<std::string> checkFiles;
    // Optionals tell a missing option from a given one: --frames 0 counts as given, while leaving
    // out both length options keeps the default in AppOptions.
    std::optional<int> frames;
    std::optional<double> seconds;

    CLI::App cli{
        "cargo-game: the cargo-driving game.\n"
        "Without a window (--headless) it runs the first scene of the build list for a\n"
        "while, or plays a scenario file and reports whether its expectations held\n"
        "(exit 0), one failed (exit 1) or the file is unreadable or malformed (exit 2).\n"
        "Otherwise it opens the game's window: mouse and keyboard play it, F11 switches full\n"
        "screen, F1 shows the debug inspector, F2 the host's calls and answers, Escape is the\n"
        "screen's back or pause button. The window's host shows ads as test cards, counts a\n"
        "reward video down, asks the real-name question and answers the service entries.",
        "cargo-game"};
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--scenario", scenario, "Play the scenario FILE (.scn) headless and check it")
        ->type_name("FILE");
    cli.add_option("--scenes", scenes, "Build list to use instead of the game's own")
        ->type_name("LIST.json")
        ->capture_default_str();
    cli.add_option("--prefs", prefs,
                   "Preference store file, used as it stands (default: the player's store; for a "
                   "scenario, a fresh temporary store removed at exit)")
        ->type_name("PATH");
    cli.add_option("--host-trace", hostTrace,
                   "Write every host call of the run to FILE, one line each, as expect-host "
                   "would check it")
        ->type_name("FILE");
    cli.add_option("--resources", resources,
                   "Folder of the stored resources to use instead of the game's own (a resource "
                   "not in it is missing)")
        ->type_name("DIR");
    cli.add_option("--screenshot", screenshot,
                   "Draw --frames frames (default 600) in the window, or offscreen without a "
                   "display, write the last one to FILE.png and exit")
        ->type_name("FILE.png");
    cli.add_flag("--no-vsync", noVsync, "Draw as fast as possible instead of with the display");
    cli.add_option("--size", size, "The window's size at the start (default 1280x720)")
        ->type_name("WxH");
    auto* framesOption =
        cli.add_option("--frames", frames,
                       "Length of a plain headless run, or frames before --screenshot, in frames "
                       "(default 600)")
            ->type_name("N")
            ->check(CLI::Range(0, 100'000'000));
    // The upper bound also keeps the later conversion inside an int: 1.0e6 seconds become
    // 60,000,000 frames.
    auto* secondsOption = cli.add_option("--seconds", seconds,
                                         "Length of a plain headless run in seconds of game time")
                              ->type_name("S")
                              ->check(CLI::Range(0.0, 1.0e6));
    // Both end up in options.frames, so giving the two together is an error.
    framesOption->excludes(secondsOption);
    cli.add_option("--assets", assets,
                   "Folder of the game's assets (scenes/, resources/) to use instead of the one "
                   "installed beside the program")
        ->type_name("DIR");
    cli.set_version_flag("--version", std::string("cargo-game ") + versionText());
    auto* checkOption =
        cli.add_option("--check", checkFiles,
                       "Check scene files without running them and report what their components "
                       "need and they lack, one line each (default: every scene of the build "
                       "list); exit 1 when anything is reported")
            ->type_name("SCENE.json")
            ->expected(0, -1);
    auto* autoplayOption = cli.add_flag(
        "--autoplay", options.autoplay,
        "Play the game from a fresh store as a player would: choose the vehicle and each level "
        "in turn, drive it on the autopilot, and report one line per level");
    auto* levelsOption =
        cli.add_option("--levels", levels, "Levels to autoplay, in order (default: all)")
            ->type_name("1,2,3");
    auto* vehicleOption = cli.add_option("--vehicle", options.vehicle,
                                         "Carousel index of the vehicle to autoplay with")
                              ->type_name("N")
                              ->check(CLI::Range(0, 1000));
    cli.add_flag("--window", options.window, "Autoplay in the window, at real speed");
    auto* recordOption = cli.add_option("--record", record,
                                        "Write the session played in the window to FILE.scn, "
                                        "as a scenario that replays it")
                             ->type_name("FILE.scn");
    cli.add_option("--player", player,
                   "The window's host answers the real-name check for this kind of player "
                   "without asking")
        ->check(CLI::IsMember({"adult", "minor", "unregistered"}));
    cli.add_option("--host-config", hostConfig,
                   "The window's host settings (JSON) instead of desktop-host.json in the "
                   "player's config folder")
        ->type_name("FILE");
    // These rules are enforced inside parse, so the code after it does not have to handle --levels
    // without --autoplay or --record together with --check.
    levelsOption->needs(autoplayOption);
    vehicleOption->needs(autoplayOption);
    checkOption->excludes(autoplayOption);
    recordOption->excludes(checkOption);
    recordOption->excludes(autoplayOption);

    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must come before the general one. They print to out and give CLI11's success
        // code; for real errors CLI11's own code is dropped in favour of 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        (void)cli.exit(e, out, err);
        return 2;
    }

    if (!scenario.empty())
        options.scenario = scenario;
    else if (cli.count("--scenario") > 0) {
        // Without this test an empty scenario name would look like no scenario and start another
        // kind of run.
        err << "cargo-game: --scenario needs a file name\n";
        return 2;
    }
    // scenes was filled with the default before the parse, so it is empty only when an empty name
    // was given.
    if (scenes.empty()) {
        err << "cargo-game: --scenes needs a file name\n";
        return 2;
    }
    options.scenes = scenes;
    // The count separates an option given with an empty value from one not given; the string alone
    // looks the same in both cases. Several options below are tested the same way.
    if (cli.count("--prefs") > 0) {
        if (prefs.empty()) {
            err << "cargo-game: --prefs needs a file name\n";
            return 2;
        }
        options.prefs = prefs;
    }
    if (cli.count("--resources") > 0) {
        if (resources.empty()) {
            err << "cargo-game: --resources needs a folder name\n";
            return 2;
        }
        options.resources = resources;
    }
    if (options.scenario && (frames || seconds)) {
        err << "cargo-game: --frames and --seconds are for a plain headless run; a scenario sets "
               "its own length\n";
        return 2;
    }
    if (cli.count("--assets") > 0) {
        if (assets.empty()) {
            err << "cargo-game: --assets needs a folder name\n";
            return 2;
        }
        options.assets = assets;
        // A more specific option wins over --assets: with --assets D and --scenes L, the build
        // list is L while resources still come from D/resources, unless --resources names another
        // folder.
        if (cli.count("--scenes") == 0) options.scenes = *options.assets / "scenes" / "build.json";
        if (!options.resources) options.resources = *options.assets / "resources";
    }
    if (cli.count("--check") > 0) {
        // Created even when no file is named: a present but empty list asks for every scene of the
        // build list, while an absent one means no check.
        options.check.emplace();
        // A bare --check reads as one empty word.
        for (const std::string& f : checkFiles)
            if (!f.empty()) options.check->push_back(f);
    }
    // An empty value given on purpose is parsed too, and parseLevelList refuses it.
    if (!levels.empty() || cli.count("--levels") > 0) {
        auto parsed = parseLevelList(levels);
        if (!parsed) {
            err << "cargo-game: --levels takes level numbers from 1 up, separated by commas "
                   "(1,2,3), got \""
                << levels << "\"\n";
            return 2;
        }
        options.levels = std::move(*parsed);
    }
    if (cli.count("--record") > 0) {
        if (record.empty()) {
            err << "cargo-game: --record needs a file name\n";
            return 2;
        }
        options.record = record;
    }
    // --record is accepted as well, since a recorded session is played in the window.
    if (options.window && !options.autoplay && !options.record) {
        err << "cargo-game: --window goes with --autoplay\n";
        return 2;
    }
    if (!hostTrace.empty()) options.hostTrace = hostTrace;
    if (cli.count("--player") > 0) options.player = player;
    if (cli.count("--host-config") > 0) {
        if (hostConfig.empty()) {
            err << "cargo-game: --host-config needs a file name\n";
            return 2;
        }
        options.hostConfig = hostConfig;
    }
    if (cli.count("--screenshot") > 0) {
        if (screenshot.empty()) {
            err << "cargo-game: --screenshot needs a file name\n";
            return 2;
        }
        if (options.headless || options.scenario) {
            err << "cargo-game: --screenshot draws the game and cannot go with --headless or "
                   "--scenario (a scenario takes pictures with its screenshot command)\n";
            return 2;
        }
        options.screenshot = screenshot;
    }
    if (cli.count("--size") > 0) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // Exactly three conversions must succeed: "1280x720" gives 3, "1280x" gives 2, and
        // "1280x720p" fills rest and gives 4. Each side must lie within 64 to 16384.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
            w < 64 || h < 64 || w > 16384 || h > 16384) {
            err << "cargo-game: --size takes WIDTHxHEIGHT in pixels, e.g. 1280x720\n";
            return 2;
        }
        options.windowSize = {w, h};
    }
    options.vsync = !noVsync;
    if (frames) options.frames = *frames;
    // Rounded up so that the run covers the whole time asked for, at 60 frames a second: 0.51 s is
    // 30.6 and becomes 31 frames. The small subtraction keeps a product that lands a hair above a
    // whole number from costing an extra frame; 0 s still gives 0.
    if (seconds) options.frames = static_cast<int>(std::ceil(*seconds * 60.0 - 1e-9));
    return options;
}

}  // namespace app
