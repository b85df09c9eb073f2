// What a plug-in fuzzer knows of its plug-in, and the decoder that turns the
// fuzzer's bytes into a call: argument and result counts, classes, shapes and
// values of the arguments, and an optional mxCalloc to fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host.h"

namespace fuzz {

// Arguments whose help says they may make a run long are bounded in the
// decoder, never in the plug-in: an iteration limit is lowered to a cap, a
// stopping tolerance raised to a floor, a box bound lowered to a cap.
enum class bound { iterations, tolerance, box };
struct capped_arg {
  int index;
  bound kind;
};

struct target {
  std::string name;
  int max_args;               // the most arguments a documented call takes
  int results;                // documented results
  size_t blocks_kept;         // scratch blocks the host reclaims by design after a normal end
  std::vector<capped_arg> caps;
  std::vector<std::string> messages;  // messages besides the memory messages
};

// The plug-in this fuzzer is built for.
const target& this_target();

struct decoded_call {
  int nlhs = 0;
  ptrdiff_t fail_at = 0;                  // mxCalloc to fail (1-based), 0 for none
  std::vector<host::Array> args;
  std::vector<std::string> notes;    // one readable line per argument
};

decoded_call decode(const uint8_t* data, size_t size, const target& t);

}  // namespace fuzz
