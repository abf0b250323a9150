// kthcheck, kthcheck --report and kthpack on several threads: the same output,
// errors, status and files as on one, whatever thread judged which test.
#include <filesystem>
#include <map>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

// Each test builds folders of test files in the batch folder, runs a tool with --jobs 1 as the
// baseline, then repeats the same command with each entry of JOBS and expects the same result. The
// sets come from write_sets, which needs the folder free of other dot files when it calls keep_as.
// For kthcheck the status, output and errors are compared, for kthpack the written files too. A
// last test covers values that --jobs must refuse.
const char* const JOBS[] = {"--jobs 2 ", "", "--jobs 7 "};  // against --jobs 1; "" is one per core

class Parallel : public Batch {
 protected:
  // Moves what the folder holds (kthgen's files) into a new folder `name`.
  void keep_as(const std::string& name) {
    fs::create_directory(dir / name);
    // The prefix test skips the set folders themselves, the new one and any made earlier, so only
    // loose test files move.
    for (const std::string& f : files())
      if (f.rfind(".", 0) == 0) fs::rename(dir / f, dir / name / f);
  }

  void copy(const std::string& from, const std::string& to) { fs::copy_file(dir / from, dir / to); }

  // "ok": tests 11 .. 18 of kthgen with copies among them; "bad": tests that
  // fail at several points; "hand": hand-made tests 1 .. 10 with gaps.
  void write_sets() {
    // The first number is the last test: 18 with eight pairs gives 11 to 18, so .12 is "20 40" and
    // .14 is the empty "0 0".
    ASSERT_EQ(run("18\n3000 3000\n20 40\n1 0\n0 0\n5000 100\n7 7\n2000 9000\n1 1\n").status, 0);
    keep_as("ok");
    copy("ok/.12.in", "ok/.19.in");
    copy("ok/.12.out", "ok/.19.out");
    copy("ok/.14.in", "ok/.20.in");
    copy("ok/.14.out", "ok/.20.out");
    copy("ok/.11.in", "ok/.21.in");
    copy("ok/.11.out", "ok/.21.out");
    ASSERT_EQ(run("16\n1000 1000\n").status, 0);
    keep_as("bad");
    write("bad/.12.out", "1\n");
    fs::remove(dir / "bad/.13.in");
    // One insertion, then a query for the 2nd largest while only one element is held.
    write("bad/.15.in", "1 1\n1 1 5\n2 2\n");
    fs::remove(dir / "bad/.16.out");
    // The answer file has to go first, since a directory cannot be created over it.
    fs::create_directory(dir / "bad/.16.out");
    fs::create_directory(dir / "hand");
    for (const char* t : {"1", "3", "10"}) {
      // The query for k = 1 comes when only id 2 (value 9557) is held, so the answer is 2; id 1
      // arrives too late to count.
      write(std::string("hand/.") + t + ".in", "2 1\n1 2 9557\n2 1\n1 1 2866\n");
      write(std::string("hand/.") + t + ".out", "2\n");
    }
    // Here k = 3 is asked with one element held, and no answer file is written; .11 below lacks
    // one too.
    write("hand/.4.in", "2 1\n1 2 9557\n2 3\n1 1 2866\n");
    copy("ok/.11.in", "hand/.11.in");
  }
};

TEST_F(Parallel, KthcheckPrintsWhatOneThreadPrints) {
  write_sets();
  // These packages become inputs of the check below, so they must be built first, on one thread.
  for (const char* pack : {"kattis --samples 11-12 ok ak", "polygon ok pk", "plain ok lk"})
    ASSERT_EQ(tool("kthpack", std::string("--jobs 1 ") + pack).status, 0);
  for (std::string args :
       {"ok", "--report ok", "bad", "--report bad", "--report hand", "ak", "ak/data/sample",
        "--report ok/.12.in", "pk", "lk", "--report lk", ".", "ok/.12.in ok/.12.out"}) {
    Outcome one = tool("kthcheck", "--jobs 1 " + args);
    for (const char* jobs : JOBS) {
      SCOPED_TRACE(jobs + args);
      Outcome r = tool("kthcheck", jobs + args);
      EXPECT_EQ(r.status, one.status);
      // Output is compared after without_figures on both sides, errors exactly as printed.
      EXPECT_EQ(without_figures(r.out), without_figures(one.out));
      EXPECT_EQ(r.err, one.err);
    }
  }
  // What is being compared: verdicts of every kind, duplicates.
  Outcome r = tool("kthcheck", "--report bad");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(".12: .12.out line 1: expected"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(".16: .16.out is not a regular file"), std::string::npos) << r.out;
  r = tool("kthcheck", "--report ok");
  // One search string for all three lines, so they must be adjacent and in the order of the
  // copies.
  EXPECT_NE(r.out.find("duplicate: .19 is the same as .12\nduplicate: .20 is the same as .14\n"
                       "duplicate: .21 is the same as .11\n"),
            std::string::npos)
      << r.out;
}

TEST_F(Parallel, KthpackWritesWhatOneThreadWrites) {
  write_sets();
  for (std::string args :
       {"kattis --samples 11-12 ok", "polygon ok", "plain ok", "plain bad", "kattis hand"}) {
    Outcome one = tool("kthpack", "--jobs 1 " + args + " one");
    std::map<std::string, std::string> written;
    // The map stays empty when kthpack leaves no folder; removing "one" frees the name for the
    // next command.
    if (fs::exists(dir / "one")) written = snapshot(dir / "one"), fs::remove_all(dir / "one");
    for (const char* jobs : JOBS) {
      SCOPED_TRACE(jobs + args);
      Outcome r = tool("kthpack", jobs + args + " many");
      EXPECT_EQ(r.status, one.status);
      // The two runs differ in target name, so equality also requires that the name is not
      // printed.
      EXPECT_EQ(r.out, one.out);
      EXPECT_EQ(r.err, one.err);
      EXPECT_EQ(fs::exists(dir / "many"), !written.empty());
      if (fs::exists(dir / "many")) {
        EXPECT_EQ(snapshot(dir / "many"), written);
      }
      // Each run needs "many" absent, or it would meet the files of the run before.
      fs::remove_all(dir / "many");
    }
  }
}

TEST_F(Parallel, JobsOutsideTheRangeAreRefused) {
  write(".11.in", "0 0\n");
  for (const char* program : {"kthcheck", "kthpack"}) {
    // 0 and 1025 lie just outside the range; the quotes below make "" a real, empty argument.
    for (const char* jobs : {"0", "1025", "x", "-1", "2.5", ""}) {
      SCOPED_TRACE(program + std::string(" --jobs ") + jobs);
      Outcome r = tool(program, std::string(program) == "kthcheck"
                                    ? std::string("--jobs '") + jobs + "' ."
                                    : std::string("--jobs '") + jobs + "' plain . p");
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      std::string what = std::string(program) + ": --jobs " + jobs +
                         ": expected a number of threads from 1 to 1024\n";
      // Only the start is compared, so more text may follow the message.
      EXPECT_EQ(r.err.substr(0, what.size()), what);
    }
    // With no argument at all after --jobs, the message differs from the one for an empty value.
    Outcome r = tool(program, "--jobs");
    EXPECT_EQ(r.status, 2);
    std::string what = std::string(program) + ": --jobs needs N after it, such as --jobs 4\n";
    EXPECT_EQ(r.err.substr(0, what.size()), what);
  }
}

}  // namespace
