// kthgen_rates: runs the real forms of src/kthcheck/forms.h on tests that make each of them slow
// and prints, per model, the measured seconds beside kthcheck --report's estimate, and the
// time per step that the measurement gives. Tests are written by kthgen into a temporary folder.
//   kthgen_rates [NAME-PART]   only the models whose name contains NAME-PART
#include <chrono>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../src/kthcheck/report.h"
#include "../src/kthcheck/forms.h"

namespace fs = std::filesystem;

namespace {

struct Witness {
  const char* model;
  const char* shape;  // for --shape 11=SHAPE, or "" for none
  int n, m;
  int variant = 0;  // the form's variant (for blocks the ranks in a block)
};

// A test that makes each model slow, small enough to run in seconds.
const Witness WITNESSES[] = {
    {"correct", "", 214748, 785352},
    {"unbalanced search tree", "ascending", 60000, 60000},
    {"walk from the largest", "ascending", 50000, 50000},
    {"walk from the nearer end", "ascending", 100000, 100000},
    {"sorted array of 4-byte values, kept ascending", "descending", 214748, 785352},
    {"sorted array of 4-byte values, kept descending", "ascending", 214748, 785352},
    {"scan per query", "ascending", 30000, 30000},
    {"search tree with the id as priority", "ids", 60000, 60000},
    {"buckets of 4-byte values over the value range", "dense", 214748, 785352},
    {"buckets of 4-byte values over the value range", "dense", 214748, 785352, 1},
    {"blocks of ranks walked from the top", "", 214748, 785352, 16},
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A solution's whole run: parse the bytes, answer, format and write the answers.
double run(const forms::Form& s, int variant, const std::string& bytes, const fs::path& out,
           std::string& written) {
  auto start = std::chrono::steady_clock::now();
  const char* p = bytes.c_str();
  auto next = [&p]() {
    while (*p < '0') p++;
    int v = 0;
    while (*p >= '0') v = v * 10 + (*p++ - '0');
    return v;
  };
  int n = next(), m = next();
  forms::Ops ops(n + m);
  for (Op& o : ops) {
    o.kind = next(), o.arg1 = next();
    o.arg2 = o.kind == 1 ? next() : 0;
  }
  std::vector<int> answers = s.run(ops, variant, forms::never());
  written.clear();
  char buf[16];
  for (int id : answers) {
    int len = 0;
    do buf[len++] = static_cast<char>('0' + id % 10);
    while (id /= 10);
    while (len) written += buf[--len];
    written += '\n';
  }
  std::FILE* f = std::fopen(out.string().c_str(), "wb");
  std::fwrite(written.data(), 1, written.size(), f);
  std::fclose(f);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int model_index(const std::string& name) {
  for (int i = 0; i < wrong::count(); i++)
    if (name == wrong::name(i)) return i;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only = argc > 1 ? argv[1] : "";
  bool worst =
      only == "--worst";  // each slow model's steps on its hint's test, at the largest size
  if (worst) only = "";
  fs::path dir =
      fs::temp_directory_path() / ("kthgen_rates." + std::to_string(std::rand() ^ getpid()));
  fs::create_directories(dir);
  std::printf("%-46s %-12s %7s %7s %10s %10s %10s\n", "model", "shape", "n", "m", "steps",
              "estimate", "measured");
  double io_per_op = 0;
  for (const Witness& w : WITNESSES) {
    if (std::string(w.model) != "correct" && std::string(w.model).find(only) == std::string::npos)
      continue;
    std::string shape = w.shape;
    int n = w.n, m = w.m;
    if (worst) {
      if (std::string(w.model) == "correct" || (w.variant && w.variant != 16)) continue;
      shape = wrong::hint(model_index(w.model));
      n = 214748, m = 785352;
    }
    std::string control = "11 " + std::to_string(n) + " " + std::to_string(m) + "\n";
    std::string cmd =
        "cd '" + dir.string() + "' && echo '" + control + "' | KTHGEN_SEED=1 '" KTHGEN_EXE "'";
    if (!shape.empty()) cmd += " --shape 11=" + shape;
    if (std::system(cmd.c_str()) != 0)
      return std::fprintf(stderr, "kthgen_rates: kthgen failed\n"), 1;
    std::string bytes = slurp(dir / ".11.in"), expected = slurp(dir / ".11.out"), written;
    Script script;
    if (!check_input(bytes, ".11.in", script).empty())
      return std::fprintf(stderr, "bad input\n"), 1;
    if (worst) {
      Facts f = examine(script);
      int i = model_index(w.model);
      std::printf("%-46s %-12s insertions %lld, queries %lld\n", w.model, shape.c_str(),
                  f.insertion_steps[i], f.steps[i] - f.insertion_steps[i]);
      continue;
    }
    const forms::Form* s = forms::find(w.model);
    double measured = run(*s, w.variant, bytes, dir / "answers", written);
    if (written != expected) std::printf("%s (%d): WRONG ANSWERS\n", w.model, w.variant);
    int i = model_index(w.model);
    Facts facts = examine(script);
    long long steps = i >= 0 ? facts.steps[i] : 0;
    double estimate = i >= 0 ? facts.seconds[i] : measured;
    if (i < 0) io_per_op = measured / (w.n + w.m);
    std::printf("%-46s %-12s %7d %7d %10.3g %9.2fs %9.2fs",
                (std::string(w.model) + " (" + std::to_string(w.variant) + ")").c_str(),
                *w.shape ? w.shape : "random", w.n, w.m, static_cast<double>(steps), estimate,
                measured);
    if (i < 0)
      std::printf("   %.1f ns per operation read and answered\n", io_per_op * 1e9);
    else
      std::printf("   %.3f ns per step\n", (measured - io_per_op * (w.n + w.m)) / steps * 1e9);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
}
