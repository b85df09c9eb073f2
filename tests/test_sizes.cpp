// Results of more than 2^31 elements: a 64-bit build forms their size in 64
// bits and refuses what does not fit in memory with the bytes it needs; a
// 32-bit build, whose size_t cannot hold the size, ends the call with a clear
// message.  Nothing is allocated: the sizes ask for far more than any machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host.h"
#include "machine.h"

namespace {

std::string refusal_of_result(size_t rows, size_t cols) {
  host::Scope scope;
  try {
    mxDestroyArray(result_to_fill(rows, cols));
    return "";
  } catch (const host::plugin_error& e) {
    return e.what();
  }
}

// What the host answers for a result of `elements` doubles and `scratch` bytes
// more, refused for want of memory.
std::string expected_refusal(double elements, double scratch) {
  if (SIZE_MAX == UINT32_MAX) return "Not enough memory.";
  char text[100];
  std::snprintf(text, sizeof text, "Not enough memory: this call needs %.0f MB at its peak",
                (2 * 8 * elements + scratch) / 1048576);
  return text;
}

}  // namespace

TEST(ResultSize, PastTwoToThe31ElementsIsRefusedWithItsSize) {
  struct Case {
    size_t rows, cols;
    const char* what;
  };
  const Case cases[] = {
      {size_t{1} << 16, (size_t{1} << 15) + 1, "2^31 + 2^16 elements: past a signed 32-bit index"},
      {size_t{1} << 16, size_t{1} << 16, "2^32 elements: a 32-bit product wraps to 0"},
      {(size_t{1} << 16) + 3, (size_t{1} << 16) + 5, "a 32-bit product wraps to a small size"},
      {size_t{1} << 20, size_t{1} << 20, "2^40 elements"},
      {(size_t{1} << 31) + 1, 1, "one column past 2^31 rows"},
  };
  for (const Case& c : cases) {
    const double elements = static_cast<double>(c.rows) * static_cast<double>(c.cols);
    if (2 * 8 * elements <= available_bytes()) continue;  // this machine would hold it
    const std::string want = expected_refusal(elements, 0);
    EXPECT_EQ(refusal_of_result(c.rows, c.cols).substr(0, want.size()), want) << c.what;
  }
}

// The kernel plug-in takes its result's size through the same check: kernel
// matrices of 2^31 + 2^16 and 2^32 values from rows of numbers.  The message
// gives at least the result's bytes twice (the host copies it); the scratch of
// packed columns comes on top.
TEST(ResultSize, KernelRefusesResultsPastTwoToThe31Elements) {
  const size_t n = size_t{1} << 16, m = (size_t{1} << 15) + 1;
  const host::Array A = host::real(1, n), B = host::real(1, m), linear = host::text("linear"),
                    zero = host::scalar(0);
  struct Case {
    std::vector<host::Array> args;
    double elements;
  };
  const Case cases[] = {{{A, B, linear, zero}, double(n) * double(m)}, {{A, linear, zero}, double(n) * double(n)}};
  for (const Case& c : cases) {
    if (2 * 8 * c.elements <= available_bytes()) continue;
    const host::Result r = host::call("kernel", 1, c.args);
    ASSERT_FALSE(r.ok) << c.elements;
    if (SIZE_MAX == UINT32_MAX) {
      EXPECT_EQ(r.error, "Not enough memory.");
    } else {
      double megabytes = 0;
      EXPECT_EQ(std::sscanf(r.error.c_str(), "Not enough memory: this call needs %lf MB", &megabytes), 1) << r.error;
      EXPECT_GE(megabytes, std::floor(2 * 8 * c.elements / 1048576)) << r.error;
    }
  }
}
