// Replays recorded plug-in calls (tests/corpus/dump-calls) through the own host
// and compares every result with the recorded one bit for bit, along with the
// printed text or the error message.
// Usage: replay_calls CALLS_FILE   (plug-ins from $OWNHOST_PLUGIN_DIR)
// Prints each difference and a last line "replay: N passed, M failed, K skipped".
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "environment.h"
#include "host.h"

namespace {

struct Recorded {
  std::string cls;
  uint64_t m = 0, n = 0;
  std::vector<double> values;
};

struct Call {
  std::string tag, plugin, seed;
  uint32_t nlhs = 0;
  std::vector<Recorded> args;
  bool ok = false;
  std::vector<Recorded> results;
  std::string text;  // printed text, or the error message
};

const std::map<std::string, mxClassID> classes = {
    {"double", mxDOUBLE_CLASS}, {"single", mxSINGLE_CLASS}, {"char", mxCHAR_CLASS},   {"logical", mxLOGICAL_CLASS},
    {"int8", mxINT8_CLASS},     {"uint8", mxUINT8_CLASS},   {"int16", mxINT16_CLASS}, {"uint16", mxUINT16_CLASS},
    {"int32", mxINT32_CLASS},   {"uint32", mxUINT32_CLASS}, {"int64", mxINT64_CLASS}, {"uint64", mxUINT64_CLASS}};

class Reader {
 public:
  explicit Reader(const char* path) : in_(path, std::ios::binary) {
    if (!in_) throw std::runtime_error(std::string("cannot read ") + path);
  }
  bool more() { return in_.peek() != EOF; }

  Call call() {
    Call c;
    c.tag = text();
    c.plugin = text();
    c.seed = text();
    c.nlhs = number<uint32_t>();
    const uint32_t nargs = number<uint32_t>();
    for (uint32_t k = 0; k < nargs; ++k) c.args.push_back(array());
    c.ok = number<uint8_t>() != 0;
    if (c.ok)
      for (uint32_t k = 0; k < c.nlhs; ++k) c.results.push_back(array());
    c.text = text();
    return c;
  }

 private:
  template <class T>
  T number() {
    T v;
    if (!in_.read(reinterpret_cast<char*>(&v), sizeof v)) throw std::runtime_error("calls file ends early");
    return v;
  }
  std::string text() {
    std::string s(number<uint32_t>(), '\0');
    if (!in_.read(&s[0], static_cast<std::streamsize>(s.size()))) throw std::runtime_error("calls file ends early");
    return s;
  }
  template <class T>
  void elements(std::vector<double>& v) {
    for (double& x : v) x = static_cast<double>(number<T>());
  }
  Recorded array() {
    Recorded a;
    a.cls = text();
    a.m = number<uint64_t>();
    a.n = number<uint64_t>();
    a.values.resize(a.m * a.n);
    const std::string& c = a.cls;
    if (c == "double") elements<double>(a.values);
    else if (c == "single") elements<float>(a.values);
    else if (c == "char" || c == "logical" || c == "uint8") elements<uint8_t>(a.values);
    else if (c == "int8") elements<int8_t>(a.values);
    else if (c == "int16") elements<int16_t>(a.values);
    else if (c == "uint16") elements<uint16_t>(a.values);
    else if (c == "int32") elements<int32_t>(a.values);
    else if (c == "uint32") elements<uint32_t>(a.values);
    else if (c == "int64") elements<int64_t>(a.values);
    else if (c == "uint64") elements<uint64_t>(a.values);
    else throw std::runtime_error("calls file holds an array of class " + c);
    return a;
  }
  std::ifstream in_;
};

// The same bits, except that a NaN is any NaN: the sign and payload of a NaN
// the processor makes differ between processors (negative on x86, positive on
// ARM).  With a tolerance, values may also differ by that share of the
// largest magnitude in the recorded result.
bool same_values(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
  if (a.size() != b.size()) return false;
  double scale = 0;
  for (double v : b)
    if (std::isfinite(v)) scale = std::fmax(scale, std::fabs(v));
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0 && !(std::isnan(a[i]) && std::isnan(b[i])) &&
        !(std::fabs(a[i] - b[i]) <= tolerance * scale))
      return false;
  return true;
}

// Printed text with "-nan" read as "nan": C runtimes print a NaN's sign or not.
std::string without_nan_signs(std::string s) {
  for (size_t at = s.find("-nan"); at != std::string::npos; at = s.find("-nan", at)) s.erase(at, 1);
  return s;
}

// The kernel a call names (its first text argument), or "".
std::string kernel_of(const Call& c) {
  for (const Recorded& a : c.args)
    if (a.cls == "char") return std::string(a.values.begin(), a.values.end());
  return "";
}

// Where a result may differ on this build: why, and the tolerance its values
// are compared with (negative: the call is skipped when it differs).
struct Allowance {
  const char* reason = nullptr;
  double tolerance = 0;
};

Allowance allowance(const Call& c) {
  [[maybe_unused]] const bool kernel_values = c.plugin == "kernel" || c.plugin == "featmap" || c.plugin == "selfsim";
  [[maybe_unused]] const bool library_math = kernel_of(c) != "linear";  // exp, pow or tanh
  // seqtrain seeds rand() from SEQTRAIN_SEED; another range of rand() (the
  // Windows runtime's 0 to 32767) starts its random sweeps elsewhere.
  if (c.plugin == "seqtrain" && RAND_MAX != 2147483647) return {"rand() has another range on this runtime", -1};
#if defined(__i386__) && defined(__linux__)
  // The 32-bit Linux build's kernel values may differ in their last bits (its
  // math library computes exp, pow and tanh on the x87 unit), and seqtrain's
  // path follows such differences.
  if (kernel_values && library_math) return {"32-bit Linux kernel values differ in the last bits", 1e-12};
  if (c.plugin == "seqtrain" && library_math)
    return {"seqtrain trains on 32-bit Linux kernel values, which differ in the last bits", -1};
#elif defined(_WIN32)
  // The Windows runtime's exp, pow and tanh are not GNU libc's: kernel values
  // may differ in their last bits.
  if (kernel_values && library_math) return {"the Windows runtime's exp, pow and tanh differ in the last bits", 1e-12};
#endif
  return {};
}

// "" when the call gave what was recorded, else what differs.
std::string difference(const Call& c, const host::Result& r, double tolerance) {
  if (!c.ok) {
    if (r.ok) return "no error, recorded: " + c.text;
    // The real host puts the plug-in's name before the message.
    if (r.error == c.text || c.plugin + ": " + r.error == c.text) return "";
    return "error \"" + r.error + "\", recorded \"" + c.text + "\"";
  }
  if (!r.ok) return "error \"" + r.error + "\"";
  for (size_t k = 0; k < c.results.size(); ++k) {
    const Recorded& want = c.results[k];
    const mxArray* got = k < r.out.size() ? r.out[k].get() : nullptr;
    const std::string which = "result " + std::to_string(k + 1);
    if (!got) return which + " not set";
    if (mxGetClassID(got) != classes.at(want.cls) || mxGetM(got) != want.m || mxGetN(got) != want.n)
      return which + ": another class or size";
    if (!same_values(host::values(got), want.values, tolerance)) return which + ": other values";
  }
  if (without_nan_signs(r.output) != without_nan_signs(c.text)) return "printed \"" + r.output + "\", recorded \"" + c.text + "\"";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_calls CALLS_FILE\n");
    return 2;
  }
  int passed = 0, failed = 0;
  std::map<std::string, int> skipped, within_tolerance;  // by reason
  try {
    Reader reader(argv[1]);
    while (reader.more()) {
      const Call c = reader.call();
      std::vector<host::Array> args;
      for (const Recorded& a : c.args) args.push_back(host::typed(classes.at(a.cls), a.m, a.n, a.values));
      set_environment("SEQTRAIN_SEED", c.seed.empty() ? nullptr : c.seed.c_str());
      const host::Result r = host::call(c.plugin, static_cast<int>(c.nlhs), args);
      std::string diff = difference(c, r, 0);
      const Allowance allowed = allowance(c);
      if (!diff.empty() && allowed.reason) {
        if (allowed.tolerance < 0) {
          ++skipped[allowed.reason];
          continue;
        }
        diff = difference(c, r, allowed.tolerance);
        if (diff.empty()) ++within_tolerance[allowed.reason];
      }
      if (diff.empty()) {
        ++passed;
      } else {
        ++failed;
        std::printf("FAIL %s: %s\n", c.tag.c_str(), diff.c_str());
      }
    }
  } catch (const std::exception& e) {
    std::printf("FAIL reading the calls: %s\n", e.what());
    ++failed;
  }
  for (const auto& [reason, count] : within_tolerance)
    std::printf("%d calls passed within a tolerance: %s\n", count, reason.c_str());
  int nskipped = 0;
  for (const auto& [reason, count] : skipped) {
    std::printf("%d calls skipped as they differ: %s\n", count, reason.c_str());
    nskipped += count;
  }
  std::printf("replay: %d passed, %d failed, %d skipped\n", passed, failed, nskipped);
  return failed ? 1 : 0;
}
