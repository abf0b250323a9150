// kthgen's own arguments: --help, -h (and /? on Windows) and --version; every
// other argument is ignored and the batch runs as without it.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "e2e_support.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

bool windows_build() { return fs::path(program_path("kthgen")).extension() == ".exe"; }

enum class Shows { help, version, batch };

struct ArgsCase {
  const char* args;  // shell words
  Shows shows;
  Shows on_windows;
};

class KthgenArgs : public Batch {};

TEST_F(KthgenArgs, HelpAndVersionWinWhereverTheyStandOthersAreIgnored) {
  const ArgsCase cases[] = {
      {"--help", Shows::help, Shows::help},
      {"-h", Shows::help, Shows::help},
      {"--version", Shows::version, Shows::version},
      {"x --help", Shows::help, Shows::help},
      {"--help --version", Shows::help, Shows::help},
      {"x --version -h", Shows::version, Shows::version},
      {"'/?'", Shows::batch, Shows::help},
      {"x", Shows::batch, Shows::batch},
      {"-help --HELP -H '--help ' --helpx -hx --version=1 -v /h '/?x' ''", Shows::batch, Shows::batch},
  };
  const std::string control = "12\n2 1\n1 0\n";  // a run that reads it writes two tests
  std::string help = tool("kthgen", "--help").out;
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(c.args);
    clear();
    Outcome r = tool("kthgen", c.args, control);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    switch (windows_build() ? c.on_windows : c.shows) {
      case Shows::help:
        EXPECT_EQ(r.out, help);
        EXPECT_TRUE(files().empty());
        break;
      case Shows::version:
        EXPECT_EQ(r.out, "kthgen " KTHGEN_VERSION "\n");
        EXPECT_TRUE(files().empty());
        break;
      case Shows::batch:
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out", ".12.in", ".12.out"}));
        break;
    }
  }
}

TEST_F(KthgenArgs, VersionIsTheProjectVersion) {
  unsigned major, minor, patch;
  char end;
  EXPECT_EQ(std::sscanf(KTHGEN_VERSION, "%u.%u.%u%c", &major, &minor, &patch, &end), 3)
      << KTHGEN_VERSION << " is not X.Y.Z";
  EXPECT_EQ(tool("kthgen", "--version").out, "kthgen " KTHGEN_VERSION "\n");
}

TEST_F(KthgenArgs, HelpSaysWhatASetterNeeds) {
  Outcome r = tool("kthgen", "--help");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: kthgen < control.txt", 0), 0u) << r.out;
  for (const char* part : {".N.in", ".N.out", "KTHGEN_SEED", "0 .. 214748", "1000100 - n",
                           "0 to 4294967295", "Ctrl-D", "Ctrl-Z, then Enter", "Exit status", "130",
                           "0xC000013A", "set KTHGEN_SEED=2026", "$env:KTHGEN_SEED = \"2026\"",
                           "Get-Content control.txt | .\\kthgen.exe"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  std::size_t longest = 0;
  for (std::size_t from = 0, to; (to = r.out.find('\n', from)) != std::string::npos; from = to + 1)
    longest = std::max(longest, to - from);
  EXPECT_LE(longest, 79u) << "a line of the help does not fit a console";
}

}  // namespace
