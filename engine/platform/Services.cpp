#include "engine/platform/Services.h"

#include "engine/platform/AnalyticsLog.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {
PrefsStore* prefs = nullptr;
AnalyticsLog* analytics = nullptr;
int screenWidth = 1248;
int screenHeight = 2688;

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

}  // namespace engine
