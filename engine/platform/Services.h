// The platform services that live for the whole run and are shared by every component: the
// preferences store, the analytics sink, the data folder, the URL opener and the window's focus.
// The runner (or a test) installs them; until it does, the store is an in-memory one and the opener
// only logs, so nothing crashes for lack of them.
#pragma once

#include <filesystem>
#include <memory>

namespace engine {

class PrefsStore;
class AnalyticsLog;
class UrlOpener;
class WindowFocus;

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

    // The folder of the stored progress; empty when the runner has not said (tests, tools).
    static const std::filesystem::path& DataFolder();
    static void SetDataFolder(const std::filesystem::path& folder);

    // Never nullptr: one that logs and opens nothing when none was installed (headless runs).
    static UrlOpener& Urls();
    static void SetUrlOpener(UrlOpener* opener);

    // The window's focus, one for the run; not followed until the windowed run says so.
    static WindowFocus& Focus();
};

}  // namespace engine
