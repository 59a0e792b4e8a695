#include "tools/scenario_world.hpp"

#include "tools/host_mirror.hpp"
#include "platform/services/address_opener.hpp"
#include "platform/services/random_source.hpp"
#include "platform/scene/resources.hpp"

namespace tools {

namespace {

platform::LocalDateTime scenarioStartTime() {
    platform::LocalDateTime t;
    t.year = 2026;
    t.month = 1;
    t.day = 7;
    t.hour = 12;
    t.minute = 0;
    t.second = 0;
    t.weekday = platform::weekdayOf(2026, 1, 7);
    return t;
}

}  // namespace

ScenarioWorld::ScenarioWorld(ScenarioSettings settings)
    : settings_(std::move(settings)),
      buildList_(platform::BuildList::fromFile(settings_.buildList)),
      log_(std::make_shared<platform::MemoryLogSink>()),
      gameLog_(std::make_shared<platform::Log>()),
      host_(std::make_shared<platform::ScriptedNativeHost>()),
      clock_(std::make_shared<platform::ScriptedClock>(scenarioStartTime())),
      opener_(std::make_shared<platform::RecordingAddressOpener>(gameLog_)) {
    gameLog_->addSink(log_);
    for (const auto& sink : settings_.echo) gameLog_->addSink(sink);
    startProcess();
}

ScenarioWorld::~ScenarioWorld() {
    // A scenario that ran to its end leaves as a process that quits: the runtime goes, then the
    // store commits what is still pending and closes.
    session_.reset();
    store_.reset();
}

void ScenarioWorld::startProcess() {
    platform::SqlitePreferenceStore::Options storeOptions;
    storeOptions.log = gameLog_;
    store_ = platform::SqlitePreferenceStore::open(settings_.prefsFile, storeOptions);
    platform::Services services;
    services.log = gameLog_;
    services.preferences = store_;
    services.host = withMirrors(host_, settings_.hostMirrors);
    services.clock = clock_;
    services.random = std::make_shared<platform::StdRandomSource>(kScenarioRandomSeed);
    services.opener = opener_;
    services.resources = std::make_shared<platform::ResourceStore>(
        settings_.resources.empty() ? platform::ResourceStore::defaultRoot() : settings_.resources,
        gameLog_);
    session::SessionSetup setup;
    setup.services = std::move(services);
    setup.buildList = buildList_;
    setup.screen = {screenWidth_, screenHeight_};
    setup.frameSeconds = frameDuration_;
    session_ = std::make_unique<session::Session>(std::move(setup));
}

void ScenarioWorld::setScreen(int width, int height) {
    if (!session_->setScreenSize({width, height})) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

void ScenarioWorld::setFrameDuration(double seconds) {
    frameDuration_ = seconds;
    session_->runtime().setFrameDuration(seconds);
}

void ScenarioWorld::writeDurablePreference(const std::string& key, int value) {
    store_->setInt(key, value);  // what the game reads from now on
    // A second connection to the same file commits this one key alone; the game's connection
    // writes the same value again at its next commit.
    auto side = platform::SqlitePreferenceStore::open(settings_.prefsFile);
    side->setInt(key, value);
    side->commitFrame();
}

void ScenarioWorld::restart() {
    store_->closeWithoutCommit();
    session_.reset();
    store_.reset();
    startProcess();
}

}  // namespace tools
