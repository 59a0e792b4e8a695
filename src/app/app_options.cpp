#include "app/app_options.hpp"

#include <cmath>
#include <cstdio>

#include <CLI/CLI.hpp>

namespace app {

std::filesystem::path defaultBuildList() {
    return std::filesystem::path(CARGO_ASSET_ROOT) / "scenes" / "build.json";
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err) {
    AppOptions options;
    options.scenes = defaultBuildList();
    std::string scenario, scenes = options.scenes.string(), prefs, hostTrace, resources, screenshot,
        size;
    bool noVsync = false;
    std::optional<int> frames;
    std::optional<double> seconds;

    CLI::App cli{
        "cargo-game: the cargo-driving game.\n"
        "Without a window (--headless) it runs the first scene of the build list for a\n"
        "while, or plays a scenario file and reports whether its expectations held\n"
        "(exit 0), one failed (exit 1) or the file is unreadable or malformed (exit 2).\n"
        "Otherwise it opens the game's window: mouse and keyboard play it, F11 switches full\n"
        "screen, F1 shows the debug inspector, Escape is the screen's back or pause button.",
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
    auto* secondsOption = cli.add_option("--seconds", seconds,
                                         "Length of a plain headless run in seconds of game time")
                              ->type_name("S")
                              ->check(CLI::Range(0.0, 1.0e6));
    framesOption->excludes(secondsOption);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        (void)cli.exit(e, out, err);
        return 2;
    }

    if (!scenario.empty())
        options.scenario = scenario;
    else if (cli.count("--scenario") > 0) {
        err << "cargo-game: --scenario needs a file name\n";
        return 2;
    }
    if (scenes.empty()) {
        err << "cargo-game: --scenes needs a file name\n";
        return 2;
    }
    options.scenes = scenes;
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
    if (!hostTrace.empty()) options.hostTrace = hostTrace;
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
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
            w < 64 || h < 64 || w > 16384 || h > 16384) {
            err << "cargo-game: --size takes WIDTHxHEIGHT in pixels, e.g. 1280x720\n";
            return 2;
        }
        options.windowSize = {w, h};
    }
    options.vsync = !noVsync;
    if (frames) options.frames = *frames;
    if (seconds) options.frames = static_cast<int>(std::ceil(*seconds * 60.0 - 1e-9));
    return options;
}

}  // namespace app
