// The texture cache refuses image paths that leave the content roots before reading any file, and
// says so once per path (no GL context is needed: nothing is uploaded).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/TextureCache.h"
#include "tests/support/ScratchDir.h"

using namespace engine;

namespace {

TEST(TextureCache, PathsOutOfTheContentRootsAreRefusedOnceWithTheReason) {
    test_support::ScratchDir scratch{"textures"};
    std::filesystem::create_directories(scratch / "Resources/Sprites");
    // Not an image: a read would fail too, so only the reason logged tells a refusal apart.
    std::ofstream(scratch / "secret.png") << "secret";
    std::filesystem::create_symlink(scratch / "secret.png", scratch / "Resources/Sprites/Link.png");
    AssetDatabase assets(scratch.path());
    TextureCache cache(assets);

    std::ostringstream captured;
    auto previous = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>(
        "capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(captured));
    logger->set_pattern("%v");
    spdlog::set_default_logger(logger);
    const char* paths[] = {"../secret", "/etc/hostname", "Sprites/Link", "Sprites/None"};
    for (int round = 0; round < 2; ++round)
        for (const char* path : paths) EXPECT_EQ(cache.Get(path), nullptr) << path;
    spdlog::set_default_logger(previous);

    EXPECT_EQ(captured.str(),
              "image '../secret': the asset path '../secret' leaves the asset root\n"
              "image '/etc/hostname': the asset path '/etc/hostname' is absolute; asset paths "
              "are relative\n"
              "image 'Sprites/Link': the asset 'Sprites/Link.png' leads outside the content "
              "roots\n"
              "image 'Sprites/None': no file 'Sprites/None.png' in the content roots\n");
}

}  // namespace
