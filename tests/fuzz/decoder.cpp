// Input layout (missing bytes read as 0):
//   byte 0  argument count, modulo max_args + 2
//   byte 1  result count, modulo 8
//   byte 2  0xE0 + k - 1 fails the k-th mxCalloc (k = 1 .. 32); lower values fail none
//   byte 3  the sizes that shapes refer to: n = 1 + b % 8, d = 1 + (b / 8) % 4
//   then per argument a class byte and its payload:
//     class % 16: 0-5 double, 6 single, 7 int8, 8 uint8, 9 int16, 10 uint16,
//       11 int32/uint32/int64/uint64 (by class / 16 % 4), 12 logical, 13 char,
//       14 complex or sparse (by class / 16 % 2), 15 cell/struct/function handle
//     char: a word byte (below 0xE0 picks from a list, else b % 32 raw characters follow)
//     function handle: nothing
//     others: a shape byte, low 6 bits % 12: 0 x 0, 1 x 1, 1 x n, n x 1, n x n,
//       d x n, 1 x 2, 1 x (n+1), (n+1) x (n+1), 0 x n, r x c from the next byte
//       (r = b % 16, c = b / 16), d x 1; top 2 bits the fill: 0-1 a value byte
//       per element, 2 one value byte for all, 3 the labels 1, 2, 1, 2, ...
//     value byte v: v < 48 one of the values below, v < 176 the integer v - 112,
//       else (v - 216) / 8; the target's capped arguments are bounded before
//       conversion to their class.
#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

#include "fuzz.h"

namespace fuzz {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
const double tiny = std::numeric_limits<double>::denorm_min();

// Zero, signs, NaN, infinities, denormals, extremes, integer-range edges
// (int32, uint32, 2^53, int64, uint64, uint16), labels out of range.
const double interesting[48] = {
    0,     1,     -1,     2,       0.5,      -0.5,     3,    10,   1e-3,  -1e-3,  1e-9,    1e-12,
    nan,   inf,   -inf,   tiny,    -tiny,    DBL_MIN,  1e308, -1e308, DBL_MAX, -DBL_MAX,
    2147483647.0, -2147483648.0, 2147483648.0, 4294967296.0, 9007199254740992.0,
    9223372036854775808.0, -9223372036854775808.0, 18446744073709551616.0, 65535, 65536,
    1e6,   1e7,   1e9,    1e15,    -0.0,     0.1,      100,  1e-300, 1e150, -1e150, 1 + DBL_EPSILON,
    4,     5,     7,      0.25,    -2};

const char* const words[] = {"linear", "poly", "rbf",  "sigmoid", "mdm", "imdm", "sca", "scas",
                             "scamv",  "",     "RBF",  "rbf ",    "x",   "abcdefghijklmnopqrs",
                             "scamvscamvscamvscamvscamv", "l1svm", "l2svm", "logistic", "nystrom", "fourier"};

// Iterations a capped limit may ask for (either sign: -Inf reads as the
// largest limit), the smallest capped tolerance and the largest capped box
// bound (the trainers' tolerances are absolute, so a huge C acts as a tiny one).
const double iteration_cap = 1000;
const double tolerance_floor = 1e-3;
const double box_cap = 1000;

struct reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t next() { return pos < size ? data[pos++] : 0; }
};

double value_of(uint8_t v) {
  if (v < 48) return interesting[v];
  if (v < 176) return v - 112.0;
  return (v - 216) / 8.0;
}

double capped(double v, const target& t, int index) {
  for (const capped_arg& c : t.caps) {
    if (c.index != index) continue;
    if (c.kind == bound::iterations && std::fabs(v) > iteration_cap) return std::copysign(iteration_cap, v);
    if (c.kind == bound::tolerance && std::isfinite(v) && v < tolerance_floor) return tolerance_floor;
    if (c.kind == bound::box && std::isfinite(v) && v > box_cap) return box_cap;
  }
  return v;
}

const char* class_name(mxClassID cls) {
  static const char* const names[] = {"unknown", "cell",   "struct", "logical", "char",   "void",
                                      "double",  "single", "int8",   "uint8",   "int16",  "uint16",
                                      "int32",   "uint32", "int64",  "uint64",  "function handle"};
  return names[cls];
}

mxClassID class_of(uint8_t b) {
  static const mxClassID wide[4] = {mxINT32_CLASS, mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS};
  static const mxClassID other[3] = {mxCELL_CLASS, mxSTRUCT_CLASS, mxFUNCTION_CLASS};
  switch (b % 16) {
    case 6: return mxSINGLE_CLASS;
    case 7: return mxINT8_CLASS;
    case 8: return mxUINT8_CLASS;
    case 9: return mxINT16_CLASS;
    case 10: return mxUINT16_CLASS;
    case 11: return wide[b / 16 % 4];
    case 12: return mxLOGICAL_CLASS;
    case 13: return mxCHAR_CLASS;
    case 15: return other[b / 16 % 3];
    default: return mxDOUBLE_CLASS;
  }
}

std::string describe(const std::string& what, size_t m, size_t n, const std::vector<double>& values) {
  std::ostringstream s;
  s.precision(17);  // every value exactly, so that a call can be replayed
  s << what << ' ' << m << 'x' << n;
  for (size_t i = 0; i < values.size() && i < 16; ++i) s << ' ' << values[i];
  if (values.size() > 16) s << " ...";
  return s.str();
}

host::Array text_argument(reader& in, std::string& note) {
  const uint8_t w = in.next();
  std::string s;
  if (w < 0xE0) {
    s = words[w % (sizeof words / sizeof *words)];
  } else {
    for (int k = 0; k < w % 32; ++k) s += static_cast<char>(in.next());
  }
  note = "char '" + s + "'";
  return host::text(s);
}

host::Array argument(reader& in, const target& t, int index, size_t n, size_t d, std::string& note) {
  const uint8_t cls_byte = in.next();
  const mxClassID cls = class_of(cls_byte);
  if (cls == mxCHAR_CLASS) return text_argument(in, note);
  if (cls == mxFUNCTION_CLASS) {
    note = "function handle";
    return host::of_class(mxFUNCTION_CLASS, 1, 1);
  }

  const uint8_t shape = in.next();
  size_t m = 0, k = 0;
  switch (shape % 64 % 12) {
    case 0: break;
    case 1: m = k = 1; break;
    case 2: m = 1, k = n; break;
    case 3: m = n, k = 1; break;
    case 4: m = k = n; break;
    case 5: m = d, k = n; break;
    case 6: m = 1, k = 2; break;
    case 7: m = 1, k = n + 1; break;
    case 8: m = k = n + 1; break;
    case 9: k = n; break;
    case 10: {
      const uint8_t b = in.next();
      m = b % 16, k = b / 16;
      break;
    }
    default: m = d, k = 1; break;
  }
  if (cls == mxCELL_CLASS || cls == mxSTRUCT_CLASS) {
    note = describe(class_name(cls), m, k, {});
    return host::of_class(cls, m, k);
  }

  std::vector<double> values(m * k);
  const int fill = shape / 64;
  const double constant = fill == 2 ? value_of(in.next()) : 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = fill < 2 ? value_of(in.next()) : fill == 2 ? constant : static_cast<double>(i % 2 + 1);
    values[i] = capped(v, t, index);
  }
  if (cls_byte % 16 == 14) {
    const bool sparse = cls_byte / 16 % 2;
    note = describe(sparse ? "sparse" : "complex", m, k, values);
    return sparse ? host::sparse_matrix(m, k, values) : host::complex_matrix(m, k, values);
  }
  note = describe(class_name(cls), m, k, values);
  return host::typed(cls, m, k, values);
}

}  // namespace

decoded_call decode(const uint8_t* data, size_t size, const target& t) {
  reader in{data, size};
  decoded_call c;
  const int nrhs = in.next() % (t.max_args + 2);
  c.nlhs = in.next() % 8;
  const uint8_t fail = in.next();
  c.fail_at = fail >= 0xE0 ? fail - 0xDF : 0;
  const uint8_t sizes = in.next();
  const size_t n = 1 + sizes % 8, d = 1 + sizes / 8 % 4;
  for (int i = 0; i < nrhs; ++i) {
    c.notes.emplace_back();
    c.args.push_back(argument(in, t, i, n, d, c.notes.back()));
  }
  return c;
}

}  // namespace fuzz
