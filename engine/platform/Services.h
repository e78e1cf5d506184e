// The platform services that live for the whole run and are shared by every component: the
// preferences store, the analytics sink and the data folder. The runner (or a test) installs
// them; until it does, the store is an in-memory one so nothing crashes for lack of it.
#pragma once

#include <filesystem>
#include <memory>

namespace engine {

class PrefsStore;
class AnalyticsLog;

class Services {
public:
    // Never nullptr: an in-memory store when none was installed.
    static PrefsStore& Prefs();
    static void SetPrefs(PrefsStore* store);

    // nullptr when no analytics sink is installed (reports are then dropped).
    static AnalyticsLog* Analytics();
    static void SetAnalytics(AnalyticsLog* log);

    // Screen size in pixels (the window's, or the headless reference size).
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);
};

}  // namespace engine
