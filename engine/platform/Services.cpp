/*
 * Keeps the run's shared services in file-level pointers and function-local statics. Setters store
 * only the address, so an installed object must outlive its use here or be taken out with nullptr,
 * which brings the fallback back for preferences and URLs.
 */
#include "engine/platform/Services.h"

#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/WindowFocus.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {
PrefsStore* prefs = nullptr;
AnalyticsLog* analytics = nullptr;
int screenWidth = 1248;
int screenHeight = 2688;
UrlOpener* urls = nullptr;

// Built on first call, so it is ready even for code that runs during static initialisation.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

UrlOpener& FallbackUrls() {
    static LoggingUrlOpener opener;
    return opener;
}

// One store serves the whole run: values written to it stay there when a real store is installed,
// and are not carried over.
PrefsStore& Fallback() {
    static std::unique_ptr<PrefsStore> store = PrefsStore::InMemory();
    return *store;
}
}  // namespace

PrefsStore& Services::Prefs() {
    return prefs ? *prefs : Fallback();
}
void Services::SetPrefs(PrefsStore* store) {
    prefs = store;
}
AnalyticsLog* Services::Analytics() {
    return analytics;
}
void Services::SetAnalytics(AnalyticsLog* log) {
    analytics = log;
}
int Services::ScreenWidth() {
    return screenWidth;
}
int Services::ScreenHeight() {
    return screenHeight;
}
void Services::SetScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}
const std::filesystem::path& Services::DataFolder() {
    return Folder();
}
void Services::SetDataFolder(const std::filesystem::path& folder) {
    Folder() = folder;
}
UrlOpener& Services::Urls() {
    return urls ? *urls : FallbackUrls();
}
void Services::SetUrlOpener(UrlOpener* opener) {
    urls = opener;
}
WindowFocus& Services::Focus() {
    static WindowFocus focus;
    return focus;
}

}  // namespace engine
