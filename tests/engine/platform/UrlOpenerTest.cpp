// The URL opener in Services: until a runner installs one, addresses are logged and not opened.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/platform/Services.h"
#include "engine/platform/UrlOpener.h"

namespace {

// Checks the opener that Services hands out, and how file paths become addresses. With nothing
// installed, Open logs the address and answers false; an installed opener receives each call and
// its answer is passed back. Recording plays the installed one and keeps what it was given.
// Services holds a plain pointer shared by the process, so a test must remove its opener before
// that object ends.
class Recording final : public engine::UrlOpener {
public:
    bool Open(const std::string& what, const std::string& url) override {
        seen.emplace_back(what, url);
        return true;
    }
    std::vector<std::pair<std::string, std::string>> seen;
};

TEST(UrlOpener, WithoutADesktopTheAddressIsLoggedAndNotOpened) {
    std::ostringstream text;
    // The default logger is global; it is kept here and put back before the checks, while the
    // stream the sink writes to still exists.
    auto previous = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>(
        "capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(text));
    // Message text alone, without time or level, so the output can be compared exactly.
    logger->set_pattern("%v");
    spdlog::set_default_logger(logger);
    const bool opened = engine::Services::Urls().Open("privacy policy", "https://example.org/p");
    spdlog::set_default_logger(previous);
    EXPECT_FALSE(opened);
    EXPECT_EQ(text.str(), "privacy policy: https://example.org/p (not opened: no desktop)\n");
}

TEST(UrlOpener, AFileAddressEscapesWhatAnAddressCannotHold) {
    EXPECT_EQ(engine::FileUrl("/usr/share/cubetamer/Privacy.html"),
              "file:///usr/share/cubetamer/Privacy.html");
    // Slashes stay, a space becomes %20, the percent sign itself %25, and é its two UTF-8 bytes,
    // C3 and A9.
    EXPECT_EQ(engine::FileUrl("/home/ana/My Games/100%/é.html"),
              "file:///home/ana/My%20Games/100%25/%C3%A9.html");
}

TEST(UrlOpener, AnInstalledOpenerGetsEveryAddressUntilItIsRemoved) {
    Recording desktop;
    engine::Services::SetUrlOpener(&desktop);
    EXPECT_TRUE(engine::Services::Urls().Open("a", "https://one"));
    EXPECT_TRUE(engine::Services::Urls().Open("b", "https://two"));
    // Null brings back the default, so the third call answers false and is missing from the
    // recorded list.
    engine::Services::SetUrlOpener(nullptr);
    EXPECT_FALSE(engine::Services::Urls().Open("c", "https://three"));
    using Seen = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(desktop.seen, (Seen{{"a", "https://one"}, {"b", "https://two"}}));
}

}  // namespace
