// libFuzzer entry: one decoded call of the plug-in linked into this program.
// Besides the sanitizers, a call must end in a result or one of the plug-in's
// messages, leave no slot written past max(nlhs, 1), no scratch block behind
// (beyond those the host reclaims by design), free only its own blocks, fill
// every documented result asked for, and leave its arguments unchanged.
// FUZZ_SHOW=1 prints each decoded call and how it ended.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"

namespace {

// Raised by the real host when an unchecked argument has no numeric value.
bool host_type_error(const std::string& msg) { return msg.rfind("wrong type argument", 0) == 0; }

// Any plug-in may end a call with these when an allocation fails.
bool memory_message(const std::string& msg) {
  return msg == "Not enough memory." || msg == "Not enough memory for error cache.";
}

// A listed message may hold one "%d", which stands for a number (a line).
bool listed(const std::vector<std::string>& messages, const std::string& msg) {
  for (const std::string& m : messages) {
    const size_t hole = m.find("%d");
    if (hole == std::string::npos) {
      if (m == msg) return true;
      continue;
    }
    const size_t tail = m.size() - hole - 2;
    if (msg.size() <= hole + tail || msg.compare(0, hole, m, 0, hole) != 0 ||
        msg.compare(msg.size() - tail, tail, m, hole + 2, tail) != 0)
      continue;
    const std::string number = msg.substr(hole, msg.size() - tail - hole);
    if (number.find_first_not_of("0123456789") == std::string::npos) return true;
  }
  return false;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void show(const fuzz::target& t, const fuzz::decoded_call& c) {
  std::fprintf(stderr, "%s: %zu arguments, %d results, mxCalloc %td fails\n", t.name.c_str(), c.args.size(),
               c.nlhs, c.fail_at);
  for (size_t i = 0; i < c.notes.size(); ++i) std::fprintf(stderr, "  %zu: %s\n", i + 1, c.notes[i].c_str());
}

[[noreturn]] void finding(const fuzz::target& t, const fuzz::decoded_call& c, const std::string& what) {
  show(t, c);
  std::fprintf(stderr, "FINDING in %s: %s\n", t.name.c_str(), what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool verbose = std::getenv("FUZZ_SHOW") != nullptr;
  const fuzz::target& t = fuzz::this_target();
  const fuzz::decoded_call c = fuzz::decode(data, size, t);
  std::vector<std::vector<double>> before;
  for (const host::Array& a : c.args) before.push_back(host::values(a));

  // The trainers draw from rand(); a fixed start makes every input repeatable.
  std::srand(1);
  host::fail_calloc_at(c.fail_at);
  if (verbose) show(t, c);
  const host::Result r = host::call(&mexFunction, c.nlhs, c.args);
  if (verbose) std::fprintf(stderr, "  -> %s\n", r.ok ? "result" : r.error.c_str());

  if (!r.guards_intact) finding(t, c, "result slot written past max(nlhs, 1)");
  if (r.bad_frees) finding(t, c, "mxFree of a pointer the call did not allocate");
  for (size_t i = 0; i < c.args.size(); ++i)
    if (!same_bits(before[i], host::values(c.args[i]))) finding(t, c, "argument " + std::to_string(i + 1) + " changed");
  if (r.ok) {
    if (r.blocks_left > t.blocks_kept) finding(t, c, std::to_string(r.blocks_left) + " scratch blocks left behind");
    const size_t asked = std::min<size_t>(std::max(c.nlhs, 1), t.results);
    for (size_t i = 0; i < asked; ++i)
      if (!r.out[i]) finding(t, c, "result " + std::to_string(i + 1) + " asked for but not set");
  } else if (!host_type_error(r.error) && !memory_message(r.error) && !listed(t.messages, r.error)) {
    finding(t, c, "ended with an unknown message: " + r.error);
  }
  return 0;
}
