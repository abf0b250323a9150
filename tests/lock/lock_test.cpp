#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "../../src/lock/lock.h"

namespace fs = std::filesystem;
using folder_lock::State;

// A second open of the folder is locked independently of the first, as another
// process's would be, so one process can play both runs.
TEST(FolderLock, SecondTakerIsRefusedAndProbeSeesTheHolder) {
  fs::path dir = fs::temp_directory_path() / ("kthgen-lock-" + std::to_string(::getpid()));
  fs::path other = dir / "other";
  fs::create_directories(other);
  EXPECT_FALSE(folder_lock::busy(dir.c_str()));
  EXPECT_EQ(folder_lock::take(dir.c_str()), State::taken);
  EXPECT_EQ(folder_lock::take(dir.c_str()), State::busy);
  EXPECT_TRUE(folder_lock::busy(dir.c_str()));
  EXPECT_TRUE(folder_lock::busy((other / "..").c_str()));  // another path to the same folder
  EXPECT_FALSE(folder_lock::busy(other.c_str()));          // a folder inside is a folder of its own
  EXPECT_EQ(folder_lock::take(other.c_str()), State::taken);
  EXPECT_EQ(folder_lock::take((dir / "missing").c_str()), State::unavailable);
  EXPECT_FALSE(folder_lock::busy((dir / "missing").c_str()));
  fs::remove_all(dir);
}

// kthrun's share: many readers at once, and a writer told apart from them both ways.
TEST(FolderLock, SharesLetReadersInAndKeepWritersOut) {
  fs::path dir = fs::temp_directory_path() / ("kthgen-share-" + std::to_string(::getpid()));
  fs::path whole = dir / "whole";
  fs::create_directories(whole);
  EXPECT_EQ(folder_lock::share(dir.c_str()), State::taken);
  EXPECT_EQ(folder_lock::share(dir.c_str()), State::taken);   // a second kthrun beside it
  EXPECT_EQ(folder_lock::take(dir.c_str()), State::reading);  // kthgen, kthpack: told who
  EXPECT_FALSE(folder_lock::busy(dir.c_str()));               // kthpack may read it as SOURCE
  EXPECT_EQ(folder_lock::take(whole.c_str()), State::taken);
  EXPECT_EQ(folder_lock::share(whole.c_str()), State::busy);  // kthrun refused while it is written
  EXPECT_EQ(folder_lock::share((dir / "missing").c_str()), State::unavailable);
  fs::remove_all(dir);
}
