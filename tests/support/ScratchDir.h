// ScratchDir: a fresh, empty folder for one test (named after the process, the test and a
// counter, so parallel runs never share one), removed with everything in it when it goes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace test_support {

class ScratchDir {
public:
    explicit ScratchDir(std::string_view tag) {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = std::filesystem::temp_directory_path() /
                ("cubetamer-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
                 (info ? info->name() : "none") + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return _path / p; }

private:
    std::filesystem::path _path;
};

}  // namespace test_support
