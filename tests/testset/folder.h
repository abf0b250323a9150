#pragma once
// A fresh folder for the unit tables of a test set, removed after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class SetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("kthtestset-") + info->test_suite_name() + "-" + info->name() + "-" +
           std::to_string(std::random_device()()));  // apart from other builds' runs
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes a file under dir, with the folders above it.
  void write(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = dir / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::filesystem::path dir;
};

// A valid test of n = 2, m = 1 and its answers.
inline const char* const VALID_IN = "2 1\n1 2 9557\n2 1\n1 1 2866\n";
inline const char* const VALID_OUT = "2\n";
