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

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Why a result may differ on this build, or null where it must have the same bits.
const char* allowed_difference(const Call& c) {
  // seqtrain seeds rand() from SEQTRAIN_SEED; another range of rand() (the
  // Windows runtime's 0 to 32767) starts its random sweeps elsewhere.
  if (c.plugin == "seqtrain" && RAND_MAX != 2147483647) return "rand() has another range on this runtime";
  return nullptr;
}

// "" when the call gave what was recorded, else what differs.
std::string difference(const Call& c, const host::Result& r) {
  if (!c.ok) {
    if (r.ok) return "no error, recorded: " + c.text;
    return r.error == c.text ? "" : "error \"" + r.error + "\", recorded \"" + c.text + "\"";
  }
  if (!r.ok) return "error \"" + r.error + "\"";
  for (size_t k = 0; k < c.results.size(); ++k) {
    const Recorded& want = c.results[k];
    const mxArray* got = k < r.out.size() ? r.out[k].get() : nullptr;
    const std::string which = "result " + std::to_string(k + 1);
    if (!got) return which + " not set";
    if (mxGetClassID(got) != classes.at(want.cls) || mxGetM(got) != want.m || mxGetN(got) != want.n)
      return which + ": another class or size";
    if (!same_bits(host::values(got), want.values)) return which + ": other values";
  }
  if (r.output != c.text) return "printed \"" + r.output + "\", recorded \"" + c.text + "\"";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_calls CALLS_FILE\n");
    return 2;
  }
  int passed = 0, failed = 0;
  std::map<std::string, int> skipped;  // by reason
  try {
    Reader reader(argv[1]);
    while (reader.more()) {
      const Call c = reader.call();
      std::vector<host::Array> args;
      for (const Recorded& a : c.args) args.push_back(host::typed(classes.at(a.cls), a.m, a.n, a.values));
      set_environment("SEQTRAIN_SEED", c.seed.empty() ? nullptr : c.seed.c_str());
      const std::string diff = difference(c, host::call(c.plugin, static_cast<int>(c.nlhs), args));
      if (diff.empty()) {
        ++passed;
      } else if (const char* reason = allowed_difference(c)) {
        ++skipped[reason];
      } else {
        ++failed;
        std::printf("FAIL %s: %s\n", c.tag.c_str(), diff.c_str());
      }
    }
  } catch (const std::exception& e) {
    std::printf("FAIL reading the calls: %s\n", e.what());
    ++failed;
  }
  int nskipped = 0;
  for (const auto& [reason, count] : skipped) {
    std::printf("%d calls differ as allowed: %s\n", count, reason.c_str());
    nskipped += count;
  }
  std::printf("replay: %d passed, %d failed, %d skipped\n", passed, failed, nskipped);
  return failed ? 1 : 0;
}
