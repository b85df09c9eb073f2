// The kernel plug-ins (kernel, featmap, selfsim) through the own host, and the
// batch path of the kernel library against the pair-by-pair formula.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host.h"
#include "kernel_batch.h"
#include "kernel_engine.h"
#include "kernel_fun.h"
#include "lanes.h"
#include "machine_settings.h"

namespace {

using host::Array;
using Args = std::vector<Array>;

// Calls the plug-in with one output slot and expects it to refuse the arguments. The guard check
// must still pass after the refusal, and the host's error text is returned so each test can
// compare the exact message.
std::string error_of(const std::string& name, const Args& args) {
  auto r = host::call(name, 1, args);
  EXPECT_FALSE(r.ok) << name << " accepted bad arguments";
  EXPECT_TRUE(r.guards_intact);
  return r.error;
}

// Calls the plug-in with one output slot and checks the result's row and column counts. On a
// refusal it returns an empty vector before touching the output, so the caller's comparison fails
// instead of reading a missing result; callers index the values as row + column * rows.
std::vector<double> result_of(const std::string& name, const Args& args, size_t rows, size_t cols) {
  auto r = host::call(name, 1, args);
  EXPECT_TRUE(r.ok) << r.error;
  if (!r.ok) return {};
  EXPECT_EQ(mxGetM(r.out[0].get()), rows);
  EXPECT_EQ(mxGetN(r.out[0].get()), cols);
  return host::values(r.out[0]);
}

// Standard normal values from a fixed seed, so every run of a test sees the same data for a given
// shape.
std::vector<double> random_values(size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal;
  std::vector<double> v(count);
  for (auto& x : v) x = normal(gen);
  return v;
}

// The documented formula, one pair at a time, coordinates in ascending order.
double plain_kernel(int k, const double* arg, const double* x, const double* y, ptrdiff_t d) {
  // The sum always starts at 0.0 and adds coordinates from index 0 upward, which fixes the
  // rounding that the bit-for-bit tests compare against.
  double sum = 0.0;
  // Kernel 2 accumulates squared differences and every other kernel accumulates the dot product.
  // For example, the examples (1,2) and (0,-1) give 10 for kernel 2 and -2 for the others.
  for (ptrdiff_t i = 0; i < d; ++i) {
    if (k == 2) {
      double diff = x[i] - y[i];
      sum += diff * diff;
    } else {
      sum += x[i] * y[i];
    }
  }
  // 0 is the plain dot product, 1 is (dot + arg[1]) ^ arg[0], 2 is exp(-distance / (2 * arg[0]^2))
  // and any other k is tanh(arg[0] * dot + arg[1]). With width 2 and squared distance 10, kernel 2
  // gives exp(-10/8).
  switch (k) {
    case 0:
      return sum;
    case 1:
      return std::pow(sum + arg[1], arg[0]);
    case 2:
      return std::exp(sum * (-0.5) / (arg[0] * arg[0]));
    default:
      return std::tanh(sum * arg[0] + arg[1]);
  }
}

// Compares bit patterns rather than values, so +0 and -0 differ and a NaN matches only the same
// NaN bits.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Indexed by the same kernel number that plain_kernel switches on.
const char* const names[4] = {"linear", "poly", "rbf", "sigmoid"};
// Arguments per kernel number: poly (dot + 0.5)^3, rbf width 1.7 and sigmoid tanh(0.05 * dot -
// 0.2). The linear entry is never read by plain_kernel.
const std::vector<double> args_of[4] = {{0}, {3, 0.5}, {1.7}, {0.05, -0.2}};

// Column-major storage, so each column of the 2 x 3 matrix is one example.
const std::vector<double> X23 = {1, 2, 0, -1, 3, 0.5};  // 2 x 3: (1,2), (0,-1), (3,0.5)

}  // namespace

// Each expectation pins which refusal wins when several arguments are wrong, so the order of the
// checks is part of what is tested.
TEST(KernelMessages, DocumentedChecksInOrder) {
  auto X = host::real(2, 3, X23);
  auto lin = host::text("linear");
  auto zero = host::scalar(0);
  // Two arguments are too few and five are too many; the argument count is checked before anything
  // else.
  EXPECT_EQ(error_of("kernel", {X, lin}), "Wrong number of input arguments.");
  EXPECT_EQ(error_of("kernel", {X, X, X, lin, zero}), "Wrong number of input arguments.");
  // The data test comes before the identifier test.
  EXPECT_EQ(error_of("kernel", {host::real(0, 0), host::scalar(1), zero}), "Input data must be a real matrix.");
  // Complex, character and single-precision data are refused with the same message as empty data.
  EXPECT_EQ(error_of("kernel", {host::complex_matrix(2, 2), lin, zero}), "Input data must be a real matrix.");
  EXPECT_EQ(error_of("kernel", {host::text("ab"), lin, zero}), "Input data must be a real matrix.");
  EXPECT_EQ(error_of("kernel", {host::of_class(mxSINGLE_CLASS, 2, 2), lin, zero}), "Input data must be a real matrix.");
  // The identifier must match exactly: a different case or a trailing space is refused, and so is
  // a number.
  EXPECT_EQ(error_of("kernel", {X, host::text("Linear"), zero}), "Improper kernel identifier.");
  EXPECT_EQ(error_of("kernel", {X, host::text("rbf "), zero}), "Improper kernel identifier.");
  EXPECT_EQ(error_of("kernel", {X, host::scalar(0), zero}), "Improper kernel identifier.");

  // In the two-set form each data set is checked on its own and named in the message; an empty 0 x
  // 3 first set is refused as dataA.
  EXPECT_EQ(error_of("kernel", {host::real(0, 3), host::real(0, 3), host::scalar(1), zero}),
            "Input dataA must be a real matrix.");
  // A valid first set with a complex second set is refused as dataB.
  EXPECT_EQ(error_of("kernel", {X, host::complex_matrix(2, 1), host::scalar(1), zero}),
            "Input dataB must be a real matrix.");
  // An unknown identifier is refused after both data checks have passed.
  EXPECT_EQ(error_of("kernel", {X, X, host::text("cubic"), zero}), "Improper kernel identifier.");
}

TEST(KernelMessages, AddedChecksComeAfterTheDocumentedOnes) {
  // Two kernel copies of the small example are used throughout the following checks.
  auto X = host::real(2, 3, X23);
  // A bad identifier is reported before the sparse, size and argument checks.
  EXPECT_EQ(error_of("kernel", {host::sparse_matrix(2, 2), host::text("cubic"), host::real(0, 0)}),
            "Improper kernel identifier.");
  // Sparse data is taken; its non-zeros must be finite.
  EXPECT_EQ(error_of("kernel", {host::sparse_matrix(2, 2, {1, NAN, 0, 2}), host::text("linear"), host::scalar(0)}),
            "Sparse input data must not contain NaN or Inf.");
  // The finiteness check also covers a sparse second set, and applies to the rbf kernel as well.
  EXPECT_EQ(error_of("kernel", {host::real(2, 2), host::sparse_matrix(2, 2, {0, INFINITY, 0, 0}), host::text("rbf"),
                                host::scalar(1)}),
            "Sparse input data must not contain NaN or Inf.");
  // A 2-row first set and a 3-row second set are refused only after the sparse checks.
  EXPECT_EQ(error_of("kernel", {X, host::real(3, 2), host::text("linear"), host::scalar(0)}),
            "Inputs dataA and dataB must have the same number of rows.");
  // A scalar holds one value, but poly and sigmoid need two.
  EXPECT_EQ(error_of("kernel", {X, host::text("poly"), host::scalar(2)}),
            "Kernel argument must be a real array of at least 2 values.");
  EXPECT_EQ(error_of("kernel", {X, host::text("sigmoid"), host::real(0, 0)}),
            "Kernel argument must be a real array of at least 2 values.");
  // An empty argument is refused for rbf in the two-set form too.
  EXPECT_EQ(error_of("kernel", {X, X, host::text("rbf"), host::real(0, 0)}),
            "Kernel argument must be a real array of at least 1 value.");
  // A character argument and a sparse argument count as not real, whatever their number of values.
  EXPECT_EQ(error_of("kernel", {X, host::text("rbf"), host::text("w")}),
            "Kernel argument must be a real array of at least 1 value.");
  EXPECT_EQ(error_of("kernel", {X, host::text("rbf"), host::sparse_matrix(1, 1)}),
            "Kernel argument must be a real array of at least 1 value.");
  // "linear" reads no argument values: anything serves.
  EXPECT_TRUE(host::call("kernel", 1, {X, host::text("linear"), host::real(0, 0)}).ok);
  // With the linear kernel even a character argument passes, since no value of it is read.
  EXPECT_TRUE(host::call("kernel", 1, {X, host::text("linear"), host::text("x")}).ok);
}

// All expected values follow from the three examples (1,2), (0,-1) and (3,0.5).
TEST(KernelValues, HandComputed) {
  auto X = host::real(2, 3, X23);
  // Gram matrix of (1,2), (0,-1), (3,0.5).
  std::vector<double> gram = {5, -2, 4, -2, 1, -0.5, 4, -0.5, 9.25};
  // The one-set and two-set forms, and poly with degree 1 and offset 0, must all give exactly the
  // linear Gram matrix.
  EXPECT_EQ(result_of("kernel", {X, host::text("linear"), host::scalar(0)}, 3, 3), gram);
  EXPECT_EQ(result_of("kernel", {X, X, host::text("linear"), host::scalar(0)}, 3, 3), gram);
  EXPECT_EQ(result_of("kernel", {X, host::text("poly"), host::row({1, 0})}, 3, 3), gram);
  // Degree 2 and offset 1 squares each Gram entry plus one; for example, entry 0 gives (5+1)^2 =
  // 36.
  auto poly = result_of("kernel", {X, host::text("poly"), host::row({2, 1})}, 3, 3);
  for (size_t e = 0; e < 9; ++e) EXPECT_EQ(poly[e], (gram[e] + 1) * (gram[e] + 1));

  // Width 2 puts 2 * 2^2 = 8 in the denominator. Entry 1 pairs (0,-1) with (1,2), and entry 5 (row
  // 2, column 1) pairs (3,0.5) with (0,-1).
  auto rbf = result_of("kernel", {X, host::text("rbf"), host::scalar(2)}, 3, 3);
  EXPECT_EQ(rbf[0], 1.0);
  EXPECT_DOUBLE_EQ(rbf[1], std::exp(-10.0 / 8));   // ||(1,3)||^2 = 10
  EXPECT_DOUBLE_EQ(rbf[5], std::exp(-11.25 / 8));  // ||(-3,-1.5)||^2 = 11.25
  // Slope 1 and offset 0 reduce sigmoid to tanh of each Gram entry.
  auto sig = result_of("kernel", {X, host::text("sigmoid"), host::row({1, 0})}, 3, 3);
  for (size_t e = 0; e < 9; ++e) EXPECT_EQ(sig[e], std::tanh(gram[e]));

  // Two data sets: nA x nB, K(i, j) = k(a_i, b_j).
  auto cross = result_of("kernel", {X, host::real(2, 2, {1, 0, 0, 1}), host::text("linear"), host::scalar(0)}, 3, 2);
  // The second set is the identity, so K(i, j) is coordinate j of example i: first coordinates
  // 1,0,3, then second coordinates 2,-1,0.5 in column-major order.
  EXPECT_EQ(cross, (std::vector<double>{1, 0, 3, 2, -1, 0.5}));

  // A single example yields a 1 x 1 result; its distance to itself is zero, so the value is exp(0)
  // = 1 for any width.
  EXPECT_EQ(result_of("kernel", {host::real(3, 1, {1, 2, 3}), host::text("rbf"), host::scalar(0.1)}, 1, 1),
            std::vector<double>{1.0});
  // Width 0: 0/0 for an example with itself, 0 for distinct ones.
  auto w0 = result_of("kernel", {X, host::text("rbf"), host::scalar(0)}, 3, 3);
  // The diagonal sits at indices 0, 4 and 8; there the numerator is 0 and 0/0 gives NaN.
  EXPECT_TRUE(std::isnan(w0[0]) && std::isnan(w0[4]) && std::isnan(w0[8]));
  // For distinct examples a negative numerator divided by 0 gives -inf, and exp(-inf) is 0.
  EXPECT_EQ(w0[1], 0.0);
  EXPECT_EQ(w0[3], 0.0);
}

TEST(KernelResults, OnlyTheFirstSlotIsWritten) {
  // Asking for zero, one or three outputs must all produce the result in slot 0.
  for (int nlhs : {0, 1, 3}) {
    auto r = host::call("kernel", nlhs, {host::real(2, 3, X23), host::text("linear"), host::scalar(0)});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.guards_intact);
    // Even with no outputs requested, slot 0 receives the result.
    EXPECT_NE(r.out[0], nullptr);
    // Slots beyond the first stay null.
    for (size_t s = 1; s < r.out.size(); ++s) EXPECT_EQ(r.out[s], nullptr);
    // The identifier buffer is left to the host; the packed examples are given back.
    EXPECT_EQ(r.blocks_left, 1u);
    // No block may be released that the plug-in did not own.
    EXPECT_EQ(r.bad_frees, 0u);
  }
  for (const char* name : {"featmap", "selfsim"}) {
    // selfsim takes data, identifier and argument. featmap takes data, Alpha (2 x 1), b, vectors
    // (2 x 2 identity), identifier and argument.
    Args args = std::string(name) == "selfsim"
                    ? Args{host::real(2, 3, X23), host::text("linear"), host::scalar(0)}
                    : Args{host::real(2, 3, X23),          host::column({1, 2}), host::scalar(0),
                           host::real(2, 2, {1, 0, 0, 1}), host::text("linear"), host::scalar(0)};
    // Four output slots are requested, so any write past slot 0 would show as a non-null entry.
    auto r = host::call(name, 4, args);
    ASSERT_TRUE(r.ok) << name << ": " << r.error;
    EXPECT_TRUE(r.guards_intact);
    for (size_t s = 1; s < r.out.size(); ++s) EXPECT_EQ(r.out[s], nullptr);
  }
}

// The packed blocks are an optimisation only: every value has the bits of the
// pair-by-pair formula, for odd sizes, in both forms, with or without scratch.
TEST(KernelValues, BitIdenticalToThePlainFormula) {
  // Dimensions of 1, 3 and 50 coordinates per example.
  for (ptrdiff_t d : {ptrdiff_t{1}, ptrdiff_t{3}, ptrdiff_t{50}}) {
    for (ptrdiff_t n : {ptrdiff_t{1}, ptrdiff_t{7}, ptrdiff_t{8}, ptrdiff_t{9}, ptrdiff_t{21}}) {
      // The second set always has four more examples, so the cross result is never square.
      ptrdiff_t nB = n + 4;
      // Seeds depend on d and n, so each shape has its own data and the two sets differ.
      auto A = random_values(d * n, 7 * d + n);
      auto B = random_values(d * nB, 11 * d + n);
      for (int k = 0; k < 4; ++k) {
        const double* arg = args_of[k].data();
        auto sym = result_of("kernel", {host::real(d, n, A), host::text(names[k]), host::row(args_of[k])}, n, n);
        auto cross = result_of(
            "kernel", {host::real(d, n, A), host::real(d, nB, B), host::text(names[k]), host::row(args_of[k])}, n, nB);
        // Stops early if the shape is wrong, before indexing past the end.
        ASSERT_EQ(sym.size(), size_t(n * n));
        ASSERT_EQ(cross.size(), size_t(n * nB));
        for (ptrdiff_t i = 0; i < n; ++i)
          for (ptrdiff_t j = 0; j < n; ++j) {
            // The documented loop evaluates k(x_min, x_max) and mirrors it.
            ptrdiff_t a = i < j ? i : j, b = i < j ? j : i;
            // The reference puts the lower-indexed example first, matching how the symmetric form
            // fills both halves from one evaluation.
            double want = plain_kernel(k, arg, &A[a * d], &A[b * d], d);
            ASSERT_TRUE(same_bits(sym[i + j * n], want))
                << names[k] << " d=" << d << " n=" << n << " " << i << "," << j;
          }
        // In the two-set form the first-set example always comes first in the pair.
        for (ptrdiff_t i = 0; i < n; ++i)
          for (ptrdiff_t j = 0; j < nB; ++j)
            ASSERT_TRUE(same_bits(cross[i + j * n], plain_kernel(k, arg, &A[i * d], &B[j * d], d)))
                << names[k] << " d=" << d << " n=" << n << " " << i << "," << j;

        // Without the packed examples (their allocation, after the name buffer
        // and the result, fails) the plain loop gives the same matrix.
        host::fail_calloc_at(3);
        // With the third allocation failing, the plug-in must still succeed through its plain
        // loop.
        auto fallback = result_of("kernel", {host::real(d, n, A), host::text(names[k]), host::row(args_of[k])}, n, n);
        // The failure is switched off again before the next call.
        host::fail_calloc_at(0);
        // The whole matrix is compared byte for byte, so NaNs and signed zeros must match too.
        ASSERT_EQ(std::memcmp(fallback.data(), sym.data(), sym.size() * sizeof(double)), 0);
      }
    }
  }
}

// Threads and vector units change only the time: every plug-in gives the same
// bits under every setting, on shapes that fill no lane block or tile evenly.
TEST(KernelValues, SameBitsOnEveryUnitAndThreadCount) {
  for (ptrdiff_t d : {ptrdiff_t{1}, ptrdiff_t{3}, ptrdiff_t{50}}) {
    // 1000 examples is large enough for the threaded paths; the other sizes leave partial lane
    // blocks.
    for (ptrdiff_t n : {ptrdiff_t{1}, ptrdiff_t{7}, ptrdiff_t{9}, ptrdiff_t{17}, ptrdiff_t{1000}}) {
      // The second set is the featmap vector set, and p = 2 projections are used.
      const ptrdiff_t nB = n + 5, p = 2;
      const Array A = host::real(d, n, random_values(d * n, 5 * d + n));
      const Array B = host::real(d, nB, random_values(d * nB, 3 * d + n));
      // Every third coefficient is set to zero, so featmap's skip of zero terms runs alongside the
      // other terms.
      auto coefficients = random_values(nB * p, 7);
      for (size_t j = 0; j < coefficients.size(); j += 3) coefficients[j] = 0;
      // Alpha has one row per vector in B, as featmap requires.
      const Array Alpha = host::real(nB, p, coefficients);
      for (int k = 0; k < 4; ++k) {
        // Only the even kernel numbers run at 1000 examples, and not at d = 50.
        if (n == 1000 && (d == 50 || k % 2 == 1)) continue;  // threads are used from d = 3 on; keep it quick
        const Array id = host::text(names[k]), arg = host::row(args_of[k]);
        // Tested in order: kernel on one set, kernel on two sets, featmap with b = (1,-2), and
        // selfsim.
        const Args calls[4] = {{A, id, arg}, {A, B, id, arg}, {A, Alpha, host::column({1, -2}), B, id, arg}, {A, id, arg}};
        const char* plugin[4] = {"kernel", "kernel", "featmap", "selfsim"};
        for (int c = 0; c < 4; ++c) {
          // under_every_setting returns one result per setting; runs[0] is the reference for the
          // rest.
          auto runs = under_every_setting([&] { return host::values(host::call(plugin[c], 1, calls[c]).out[0]); });
          // Both the lengths and every byte must match the first setting.
          for (size_t s = 1; s < runs.size(); ++s)
            ASSERT_TRUE(runs[s].size() == runs[0].size() &&
                        std::memcmp(runs[s].data(), runs[0].data(), runs[0].size() * sizeof(double)) == 0)
                << plugin[c] << " " << names[k] << " d=" << d << " n=" << n << " setting " << s;
        }
      }
    }
  }
}

// Exponentials on lanes, run as a job of one unit.
struct exp_job {
  // Points at exactly lanes doubles, which are replaced in place by their exponentials.
  double* v;
  // The job index is ignored; the pointer is reinterpreted as one lane-sized array and passed to
  // exp_lanes for the chosen unit.
  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t) const {
    exp_lanes<unit>(*reinterpret_cast<double(*)[lanes]>(v));
  }
};

// Exponentials on lanes have the bits of std::exp: inside the polynomial's
// range, at its edges and outside it (zeros, tiny and huge arguments,
// underflow to subnormals and zero, overflow, infinities, NaN).
TEST(KernelValues, ExpOnLanesHasTheLibraryBits) {
  // Hand-chosen arguments at and around the edges listed above, followed by random ones.
  std::vector<double> args = {0.0, -0.0, 0x1p-60, -0x1p-54, 0x1.fffffffffffffp-55, 0x1p-54, -0x1.0000000000001p-54,
                              511.99, 512.0, -512.0, -708.39, -708.4, -745.13, -745.2, -1000.0, 709.78, 709.79,
                              1e300, -1e300, 5e-324, HUGE_VAL, -HUGE_VAL, std::nan("")};
  // A fixed seed keeps the random arguments the same on every run.
  std::mt19937_64 random(3);
  // 200 values of magnitude below 2^e for each e from -60 to 10, which is 14200 arguments of both
  // signs.
  for (int e = -60; e <= 10; ++e)
    for (int i = 0; i < 200; ++i)
      args.push_back(std::ldexp(std::uniform_real_distribution<double>(-1.0, 1.0)(random), e));
#if defined(__x86_64__) || defined(__i386__)
  // The wider units are tested only if the processor has them; avx512 is also tested only where
  // avx2 and fma are present.
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
#else
  const bool avx2 = false, avx512 = false;  // other processors have the portable unit only
#endif
  // The last block wraps around to the start of the list, so every lane always holds a real
  // argument.
  for (size_t first = 0; first < args.size(); first += lanes) {
    double v[lanes], w[lanes];
    // v keeps the inputs for the other units, and w gets the portable result.
    for (ptrdiff_t l = 0; l < lanes; ++l) v[l] = w[l] = args[(first + l) % args.size()];
    run_on_unit<vector_unit::portable>(exp_job{w}, 0);
    if (avx2) {
      double a[lanes];
      // The avx2 run works on a copy, so v still holds the inputs for the avx512 run.
      std::memcpy(a, v, sizeof a);
      run_on_unit<vector_unit::avx2>(exp_job{a}, 0);
      for (ptrdiff_t l = 0; l < lanes; ++l) ASSERT_TRUE(same_bits(a[l], w[l])) << "avx2 " << v[l];
    }
    if (avx512) {
      run_on_unit<vector_unit::avx512>(exp_job{v}, 0);
      // v has been overwritten by now, so the message takes the input from args.
      for (ptrdiff_t l = 0; l < lanes; ++l) ASSERT_TRUE(same_bits(v[l], w[l])) << "avx512 " << args[(first + l) % args.size()];
    }
    // The portable unit must equal std::exp bit for bit; together with the checks above, every
    // tested unit then does.
    for (ptrdiff_t l = 0; l < lanes; ++l) ASSERT_TRUE(same_bits(w[l], std::exp(args[(first + l) % args.size()])));
  }
  // The 64-bit GNU libc's exp computes as the lanes do; the 32-bit one (on the
  // x87 unit) and other C libraries (the Windows runtime's) may not, and then
  // the lanes call the library instead.
#if defined(__GLIBC__) && defined(__x86_64__)
  if (avx2) {
    // On 64-bit GNU libc with avx2 and fma present, the library's exp is expected to be usable on
    // lanes.
    EXPECT_TRUE(library_exp_on_lanes());
  }
#endif
}

TEST(KernelLibrary, RowsMatchThePairFormulaAndUnknownIdentifiersCount) {
  // The scope tracks allocations, so the blocks left at the end can be counted.
  host::Scope scope;
  const ptrdiff_t d = 5, n = 37;
  auto A = random_values(d * n, 3);
  // Kernel 1 with these values is (dot + 1)^2.
  double arg[2] = {2, 1};
  // The library is configured through globals: kernel number, argument pointer, both data sets
  // (here the same) and dimension.
  ker = 1;
  arg1 = arg;
  dataA = dataB = A.data();
  dim = d;
  // The packed buffer is rounded up to whole lane blocks, and row gets one value per example.
  std::vector<double> packed(lane_blocks(n) * lanes * d), row(n);
  pack_lanes(packed.data(), A.data(), d, n);
  // Computes the kernel of example 4 against examples 0 to n-1 from the packed copy, so each value
  // must equal the pair formula with example 4 first.
  kernel_values_of(library_kernel(), 4, {packed.data(), nullptr}, 0, n, row.data());
  for (ptrdiff_t j = 0; j < n; ++j) EXPECT_TRUE(same_bits(row[j], plain_kernel(1, arg, &A[4 * d], &A[j * d], d)));
  // Unknown identifiers give 0 and still count.
  ker = 7;
  // The counter is reset so that the single call below is the only one counted.
  ker_cnt = 0;
  // Kernel number 7 matches no kernel, so the value is 0.
  EXPECT_EQ(kernel(0, 1), 0.0);
  EXPECT_EQ(ker_cnt, 1);
  // Nothing allocated during the test may remain.
  EXPECT_EQ(scope.blocks_left(), 0u);
}

// The engine's values and sums have pair_kernel's bits for every kernel, full
// and sparse (through the index and pair by pair), over listed columns, from inside a lane block, with known rows,
// under every thread count and unit; values before the lane block of `from`
// are left alone.
TEST(KernelEngine, ValuesAndSumsHaveThePairKernelsBits) {
  // from = 19 starts part-way into a lane block, and the sums start at 16.
  const ptrdiff_t d = 7, n = 53, from = 19, sum_from = 16;
  auto A = random_values(d * n, 11);
  // Every third value is zeroed, so the sparse copy leaves these entries out.
  for (size_t v = 0; v < A.size(); v += 3) A[v] = 0;  // zeros the sparse storage skips
  std::vector<double> values;
  // Compressed columns: starts[j] to starts[j+1] bounds column j's entries in values and rows,
  // with starts[0] = 0.
  std::vector<mwIndex> rows, starts{0};
  for (ptrdiff_t j = 0; j < n; ++j) {
    for (ptrdiff_t r = 0; r < d; ++r)
      if (A[j * d + r] != 0) {
        values.push_back(A[j * d + r]);
        rows.push_back(r);
      }
    starts.push_back(values.size());
  }
  const sparse_columns S{values.data(), rows.data(), starts.data()};
  std::vector<ptrdiff_t> cols(n);
  // 17 and 53 share no factor, so this is a permutation of 0..52; for example, t = 0 gives 5 and t
  // = 1 gives 22.
  for (ptrdiff_t t = 0; t < n; ++t) cols[t] = (t * 17 + 5) % n;
  std::vector<double> packed(lane_blocks(n) * lanes * d);
  // Packs the examples in the listed order, so packed position t holds example cols[t].
  pack_lanes(packed.data(), A.data(), d, n, cols.data());
  // Example 40 is summed twice, once with a precomputed row and once without.
  const ptrdiff_t ex[] = {3, 40, 7, 11, 40};
  const double coef[] = {0.5, -2, 1.25, 3, -0.75};
  // One row of kernel arguments, indexed by kernel type.
  const double args[4][2] = {{0, 0}, {3, 1}, {1.5, 0}, {0.25, -1}};
  for (int type = 0; type < kernel_count; ++type)
    for (int sparse : {0, 1, 2}) {  // full, both sparse, the summed examples' set sparse
      kernel_spec k{static_cast<kernel_type>(type), args[type], A.data(), A.data(), d};
      if (sparse) k.sparse_a = &S;
      if (sparse == 1) k.sparse_b = &S;
      // With sparse data no packed copy is given, only the column list.
      const lane_set y{sparse ? nullptr : packed.data(), cols.data()};
      std::vector<double> known_row(lane_blocks(n) * lanes, 0.0);
      // Values of example 40 against each listed column; the row is padded to whole lane blocks
      // with zeros.
      for (ptrdiff_t t = 0; t < n; ++t) known_row[t] = pair_kernel(k, 40, cols[t]);
      // Only ex[1] uses the precomputed row; the other four are computed.
      const double* known[] = {nullptr, known_row.data(), nullptr, nullptr, nullptr};
      auto runs = under_every_setting([&] {
        host::Scope scope;
        // Filled with NaN so that any position the engine skips can be detected. The first n
        // positions hold the values and the rest hold the sums.
        std::vector<double> out(2 * n, NAN);
        // Values of example 5 for listed positions from `from` to n-1.
        kernel_values_of(k, 5, y, from, n, out.data());
        // Sums for positions from sum_from to n-1, stored starting at out[n].
        kernel_sums_of(k, ex, coef, known, 5, y, sum_from, n, out.data() + n);
        EXPECT_EQ(scope.blocks_left(), 0u);
        return out;
      });
      for (const auto& out : runs)
        for (ptrdiff_t t = 0; t < n; ++t) {
          double sum = 0.0;
          // The reference adds the five terms in listed order from 0.0.
          for (int q = 0; q < 5; ++q) sum = sum + coef[q] * pair_kernel(k, ex[q], cols[t]);
          const double value = pair_kernel(k, 5, cols[t]);
          // Before the start of from's lane block the entries must stay NaN. From that start up to
          // from they may be either untouched or correct, and from `from` onwards they must be
          // exact.
          ASSERT_TRUE(t < from / lanes * lanes ? std::isnan(out[t])
                                               : same_bits(out[t], value) || (t < from && std::isnan(out[t])))
              << "values type " << type << " sparse " << sparse << " t " << t;
          // Sum t is stored at out[n + t - sum_from], which leaves the last sum_from entries of
          // the output untouched.
          if (t >= sum_from)
            ASSERT_TRUE(same_bits(out[n + t - sum_from], sum)) << "sums type " << type << " sparse " << sparse << " t " << t;
          else
            ASSERT_TRUE(std::isnan(out[2 * n - sum_from + t])) << "sums written past their end";
        }
    }
}

// KERNELBOX_VECTOR is read at the first selection of each call of the own host
// (once per process in a real one), so that the tests comparing units in one
// process run every unit; within a call the unit stays.
TEST(VectorUnit, EachCallOfTheOwnHostReadsTheLimitOnce) {
  // The widest unit this processor offers.
  const vector_unit widest = widest_vector_unit();
  // An avx2 limit lowers avx512 to avx2, and leaves a narrower widest unit as it is.
  const vector_unit avx2_most = widest == vector_unit::avx512 ? vector_unit::avx2 : widest;
  const struct {
    const char* limit;
    vector_unit unit;
  } cases[] = {{"off", vector_unit::portable}, {"avx2", avx2_most}, {nullptr, widest}, {"off", vector_unit::portable},
               {"avx512", widest}, {"", widest}};
  for (const auto& c : cases) {
    // The limit is set before the scope that stands for one call opens.
    set_environment("KERNELBOX_VECTOR", c.limit);
    host::Scope scope;
    EXPECT_EQ(selected_vector_unit(), c.unit) << (c.limit ? c.limit : "unset");
    // The variable is switched to a limit that would change the answer, to show it is not read
    // again within the call.
    set_environment("KERNELBOX_VECTOR", c.unit == vector_unit::portable ? "avx2" : "off");
    EXPECT_EQ(selected_vector_unit(), c.unit) << "read again within a call";
  }
  // The variable is cleared so later tests see the default.
  set_environment("KERNELBOX_VECTOR", nullptr);
}

TEST(FeatmapMessages, DocumentedChecksInOrder) {
  auto X = host::real(2, 3, X23);
  auto Alpha = host::real(2, 1, {1, 1});
  auto b = host::scalar(0);
  auto V = host::real(2, 2, {1, 0, 0, 1});
  auto lin = host::text("linear");
  auto z = host::scalar(0);
  auto bad = host::real(0, 0);
  // Five arguments are refused, since featmap needs six.
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, V, lin}), "Wrong number of input arguments.");
  // With every argument bad, the data is reported first.
  EXPECT_EQ(error_of("featmap", {bad, bad, bad, bad, bad, bad}), "Input data must be a real matrix.");
  EXPECT_EQ(error_of("featmap", {X, host::complex_matrix(2, 1), bad, bad, bad, bad}),
            "Input Alpha must be a real matrix.");
  // Character data is refused for b.
  EXPECT_EQ(error_of("featmap", {X, Alpha, host::text("b"), bad, bad, bad}), "Input b must be a real vector.");
  // The vectors argument is still bad here, yet the identifier is reported, so the vectors are
  // checked later.
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, bad, host::text("RBF"), bad}), "Improper kernel identifier.");
  // b's row count is compared with Alpha's column count.
  EXPECT_EQ(error_of("featmap", {X, host::real(1, 2, {1, 1}), host::scalar(0), bad, lin, z}),
            "Number of rows of Alpha must equal to size of vector b.");
  // A row of p values is refused too: its row count is 1.
  EXPECT_EQ(error_of("featmap", {X, host::real(2, 2), host::row({0, 0}), bad, lin, z}),
            "Number of rows of Alpha must equal to size of vector b.");
}

TEST(FeatmapMessages, VectorsSparseAndKernelArgument) {
  auto X = host::real(2, 3, X23);
  auto Alpha = host::real(2, 1, {1, 1});
  auto b = host::scalar(0);
  auto lin = host::text("linear");
  auto z = host::scalar(0);
  const std::string vmsg =
      "Input vectors must be a real double matrix with as many rows as data and at least as many columns as Alpha has "
      "rows.";
  // One vector for two Alpha rows is refused, as is a vector set with 3 rows against data with 2.
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, host::real(2, 1), lin, z}), vmsg);
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, host::real(3, 2), lin, z}), vmsg);
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, host::real(0, 0), lin, z}), vmsg);
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, host::complex_matrix(2, 2), lin, z}), vmsg);
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, host::sparse_matrix(3, 2), lin, z}), vmsg);
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, host::of_class(mxSINGLE_CLASS, 2, 2), lin, z}), vmsg);
  // NaN in sparse data is refused even though every other argument is valid.
  EXPECT_EQ(error_of("featmap", {host::sparse_matrix(2, 3, {NAN}), Alpha, b, host::real(2, 2), lin, z}),
            "Sparse input data must not contain NaN or Inf.");
  // Sparse Alpha has its own message, as does sparse b.
  EXPECT_EQ(error_of("featmap", {X, host::sparse_matrix(2, 1), b, host::real(2, 2), lin, z}),
            "Sparse input Alpha is not supported.");
  EXPECT_EQ(error_of("featmap", {X, Alpha, host::sparse_matrix(1, 1), host::real(2, 2), lin, z}),
            "Input b must be a full vector of as many values as Alpha has columns.");
  // The kernel argument is checked last.
  EXPECT_EQ(error_of("featmap", {X, Alpha, b, host::real(2, 2), host::text("poly"), host::scalar(2)}),
            "Kernel argument must be a real array of at least 2 values.");
  // More vectors than Alpha has rows: only the first m are used.
  auto Y = result_of("featmap", {X, Alpha, b, host::real(2, 5, {1, 0, 0, 1, 9, 9}), lin, z}, 1, 3);
  // Alpha = (1,1) and b = 0 with the first two vectors the identity, so each value is x1 + x2: 3,
  // -1 and 3.5; the columns of 9s are never read.
  EXPECT_EQ(Y, (std::vector<double>{3, -1, 3.5}));
}

TEST(FeatmapValues, HandComputed) {
  auto X = host::real(2, 3, X23);
  auto V = host::real(2, 2, {1, 0, 0, 1});
  // Alpha: 2 x 2; projection 0 = 2*x1 - x2 + 10, projection 1 (zeros) = b(1) = -4.
  auto Y = result_of(
      "featmap", {X, host::real(2, 2, {2, -1, 0, 0}), host::column({10, -4}), V, host::text("linear"), host::scalar(0)},
      2, 3);
  // The result is p x n, one column per example. For (1,2), projection 0 is 10 + 2*1 - 1*2 = 10.
  EXPECT_EQ(Y, (std::vector<double>{10 + 2 - 2, -4, 10 + 0 + 1, -4, 10 + 6 - 0.5, -4}));
  // A b with p rows and several columns: only its first column is read.
  auto Y2 = result_of(
      "featmap", {X, host::real(2, 1, {1, 0}), host::real(1, 3, {5, 99, 99}), V, host::text("poly"), host::row({2, 1})},
      1, 3);
  // Only the first vector (1,0) carries weight, so each value is 5 + (x1 + 1)^2: 9, 6 and 21.
  EXPECT_EQ(Y2, (std::vector<double>{5 + 4, 5 + 1, 5 + 16}));
  // A zero coefficient skips the term, so an infinite kernel value does not turn it into NaN.
  auto Y3 = result_of("featmap",
                      {host::real(1, 1, {1e200}), host::real(2, 1, {0, 1}), host::scalar(1),
                       host::real(1, 2, {1e200, 1}), host::text("linear"), host::scalar(0)},
                      1, 1);
  // The first term's kernel value 1e200 * 1e200 overflows to inf but has coefficient 0; the second
  // gives 1e200 * 1 + 1.
  EXPECT_EQ(Y3, std::vector<double>{1 + 1e200});
}

TEST(FeatmapValues, BitIdenticalToThePlainSum) {
  // Dimension, examples, vectors and projections; each is odd or not a power of two.
  ptrdiff_t d = 7, n = 13, m = 19, p = 3;
  auto X = random_values(d * n, 1);
  auto V = random_values(d * m, 2);
  auto Alpha = random_values(m * p, 3);
  // Zeros every fourth vector's coefficient, in the first projection only.
  for (ptrdiff_t j = 0; j < m; j += 4) Alpha[j] = 0.0;
  std::vector<double> b = {0.5, -1, 2};
  for (int k = 0; k < 4; ++k) {
    auto Y = result_of("featmap",
                       {host::real(d, n, X), host::real(m, p, Alpha), host::column(b), host::real(d, m, V),
                        host::text(names[k]), host::row(args_of[k])},
                       p, n);
    ASSERT_EQ(Y.size(), size_t(p * n));
    for (ptrdiff_t i = 0; i < n; ++i)
      for (ptrdiff_t c = 0; c < p; ++c) {
        // The reference starts from b and adds the non-zero terms in ascending vector order,
        // kernel value times coefficient.
        double want = b[c];
        for (ptrdiff_t j = 0; j < m; ++j) {
          double v = plain_kernel(k, args_of[k].data(), &X[i * d], &V[j * d], d);
          if (Alpha[j + c * m] != 0.0) want += v * Alpha[j + c * m];
        }
        // Projection c of example i sits at c + i * p.
        ASSERT_TRUE(same_bits(Y[c + i * p], want)) << names[k] << " " << c << "," << i;
      }
  }
}

TEST(Selfsim, MessagesAndValues) {
  auto X = host::real(2, 3, X23);
  auto z = host::scalar(0);
  // Two or four arguments are refused, with a message worded differently from kernel's.
  EXPECT_EQ(error_of("selfsim", {X, host::text("linear")}), "Improper number of input arguments.");
  EXPECT_EQ(error_of("selfsim", {X, X, host::text("linear"), z}), "Improper number of input arguments.");
  // Empty data is reported before the numeric identifier.
  EXPECT_EQ(error_of("selfsim", {host::real(0, 0), host::scalar(3), z}), "Input data must be a real matrix.");
  EXPECT_EQ(error_of("selfsim", {X, host::text("sigmoid "), z}), "Improper kernel identifier.");
  EXPECT_EQ(error_of("selfsim", {host::sparse_matrix(2, 2, {-INFINITY}), host::text("linear"), z}),
            "Sparse input data must not contain NaN or Inf.");
  EXPECT_EQ(error_of("selfsim", {X, host::text("sigmoid"), host::scalar(1)}),
            "Kernel argument must be a real array of at least 2 values.");

  // The result is n x 1, holding the diagonal of the Gram matrix: 5, 1 and 9.25.
  EXPECT_EQ(result_of("selfsim", {X, host::text("linear"), z}, 3, 1), (std::vector<double>{5, 1, 9.25}));
  // rbf of an example with itself is exp(0) = 1 at any non-zero width.
  EXPECT_EQ(result_of("selfsim", {X, host::text("rbf"), host::scalar(0.3)}, 3, 1), (std::vector<double>{1, 1, 1}));
  auto w0 = result_of("selfsim", {X, host::text("rbf"), z}, 3, 1);
  for (double v : w0) EXPECT_TRUE(std::isnan(v));
  // (5+1)^2 = 36, (1+1)^2 = 4 and (9.25+1)^2.
  auto poly = result_of("selfsim", {X, host::text("poly"), host::row({2, 1})}, 3, 1);
  EXPECT_EQ(poly, (std::vector<double>{36, 4, 10.25 * 10.25}));
  // 0.5*5 - 1 = 1.5, 0.5*1 - 1 = -0.5 and 0.5*9.25 - 1 = 3.625.
  auto sig = result_of("selfsim", {X, host::text("sigmoid"), host::row({0.5, -1})}, 3, 1);
  EXPECT_EQ(sig, (std::vector<double>{std::tanh(1.5), std::tanh(-0.5), std::tanh(3.625)}));
  EXPECT_EQ(result_of("selfsim", {host::real(1, 1, {3}), host::text("linear"), z}, 1, 1), std::vector<double>{9});
}

// rbfmap: every feature is the plain ascending sum, for both maps, full and
// sparse data, on shapes that cross the product's tiles and panels unevenly
// (rows past 64, inner sizes past 256, examples not a multiple of 4), with the
// same bits under every thread count and unit.
TEST(RbfMap, FeaturesArePlainSumsOnEverySetting) {
  // Coordinates, examples, landmarks (or random features) and rows of M.
  struct shape {
    ptrdiff_t d, n, m, r;
  };
  // A small shape, one that crosses the tile limits named above, and a single example with more
  // landmarks than coordinates.
  for (const shape& s : {shape{3, 7, 5, 3}, shape{10, 133, 300, 70}, shape{2, 1, 9, 9}}) {
    const auto x = random_values(s.d * s.n, 11 + s.n);
    auto xs = x;
    // Zeros every third value, so the sparse matrix omits entries and the full reference still
    // reads them as 0.
    for (size_t i = 0; i < xs.size(); i += 3) xs[i] = 0;  // a sparse copy with its own zeros
    const auto L = random_values(s.d * s.m, 12), M = random_values(s.r * s.m, 13), omega = random_values(s.d * s.m, 14);
    const auto phase = random_values(s.m, 15);
    const double sigma[1] = {1.7};
    for (bool sparse : {false, true}) {
      const auto& v = sparse ? xs : x;
      const Array X = sparse ? host::sparse_matrix(s.d, s.n, v) : host::real(s.d, s.n, v);
      // nystrom takes d x m landmarks L, the width sigma and an r x m matrix M; fourier takes d x
      // m Omega and m phases.
      const Args nystrom = {X, host::text("nystrom"), host::real(s.d, s.m, L), host::scalar(sigma[0]), host::real(s.r, s.m, M)};
      const Args fourier = {X, host::text("fourier"), host::real(s.d, s.m, omega), host::column(phase)};
      // nystrom gives r features per example and fourier gives m.
      const auto F = result_of("rbfmap", nystrom, s.r, s.n);
      const auto G = result_of("rbfmap", fourier, s.m, s.n);
      for (ptrdiff_t i = 0; i < s.n; ++i) {
        for (ptrdiff_t q = 0; q < s.r; ++q) {
          double sum = 0.0;
          // Feature q is the sum over landmarks of M(q, j) times the rbf value of landmark j with
          // example i, landmark first and j ascending.
          for (ptrdiff_t j = 0; j < s.m; ++j) sum += M[q + j * s.r] * plain_kernel(2, sigma, &L[j * s.d], &v[i * s.d], s.d);
          ASSERT_TRUE(same_bits(F[q + i * s.r], sum)) << "nystrom n=" << s.n << " " << q << "," << i << " sparse " << sparse;
        }
        for (ptrdiff_t q = 0; q < s.m; ++q) {
          double z = 0.0;
          // The dot product of example i with column q of Omega, in ascending order, then scaled
          // by sqrt(2/m) and passed through cos after adding phase q.
          for (ptrdiff_t c = 0; c < s.d; ++c) z += v[c + i * s.d] * omega[c + q * s.d];
          const double want = std::sqrt(2.0 / static_cast<double>(s.m)) * std::cos(z + phase[q]);
          ASSERT_TRUE(same_bits(G[q + i * s.m], want)) << "fourier n=" << s.n << " " << q << "," << i << " sparse " << sparse;
        }
      }
      for (const Args* call : {&nystrom, &fourier}) {
        auto runs = under_every_setting([&] { return host::values(host::call("rbfmap", 1, *call).out[0]); });
        // The results of each setting are compared element by element with those of the first.
        for (size_t k = 1; k < runs.size(); ++k)
          ASSERT_TRUE(runs[k] == runs[0]) << "setting " << k << " n=" << s.n;
      }
    }
  }
}

TEST(RbfMap, RefusesBadInputAndWhatCannotFit) {
  // Three 2-coordinate examples, two landmarks and a 2 x 2 M.
  const Array X = host::real(2, 3, {1, 2, 3, 4, 5, 6}), L = host::real(2, 2, {0, 1, 1, 0}), M = host::real(2, 2, {1, 0, 0, 1});
  const Array one = host::scalar(1), nan = host::scalar(NAN), ph = host::row({0, 1});
  const Array nys = host::text("nystrom"), fou = host::text("fourier");
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{X, nys, L, one}, "Wrong number of input arguments."},
      {{X, fou, L, ph, one}, "Wrong number of input arguments."},
      {{host::complex_matrix(2, 3), nys, L, one, M}, "Input X must be a real double matrix."},
      {{X, host::text("Nystrom"), L, one, M}, "Unknown map: use 'nystrom' or 'fourier'."},
      {{X, one, L, one, M}, "Unknown map: use 'nystrom' or 'fourier'."},
      {{X, nys, host::real(3, 2), one, M}, "Input L must be a real full double matrix with as many rows as X."},
      {{X, nys, host::sparse_matrix(2, 2, {1, 0, 0, 1}), one, M},
       "Input L must be a real full double matrix with as many rows as X."},
      {{X, nys, L, host::scalar(0), M}, "Input sigma must be a finite positive scalar."},
      {{X, nys, L, nan, M}, "Input sigma must be a finite positive scalar."},
      {{X, nys, L, host::row({1, 1}), M}, "Input sigma must be a finite positive scalar."},
      {{X, nys, L, one, host::real(2, 3)}, "Input M must be a real full double matrix with a column per column of L."},
      {{X, nys, L, one, host::real(2, 2, {1, NAN, 0, 1})}, "Inputs L, M, Omega and phase must not contain NaN or Inf."},
      {{X, fou, host::real(1, 2), ph}, "Input Omega must be a real full double matrix with as many rows as X."},
      {{X, fou, L, host::row({0, 1, 2})},
       "Input phase must be a real full double vector with one value per column of Omega."},
      {{X, fou, L, host::row({0, INFINITY})}, "Inputs L, M, Omega and phase must not contain NaN or Inf."},
      {{host::real(2, 3, {1, 2, NAN, 4, 5, 6}), fou, L, ph}, "Input X must not contain NaN or Inf."},
      {{host::sparse_matrix(2, 3, {1, 0, INFINITY, 0, 0, 1}), fou, L, ph}, "Input X must not contain NaN or Inf."},
  };
  // Each case is built to fail exactly one check, so the message returned must be that check's
  // message.
  for (const auto& c : cases) EXPECT_EQ(error_of("rbfmap", c.args), c.message);
  // 2^20 examples of 2^16 features: 512 GB, refused with the sizes before any
  // work (a 32-bit build cannot hold the size: it says so without them).
  const Array wide = host::real(1, size_t{1} << 20), tall = host::real(size_t{1} << 16, 1);
  const std::string refused = error_of("rbfmap", {wide, nys, host::real(1, 1), one, tall});
  // A 32-bit size cannot hold the byte count, so the message carries no sizes.
  if (SIZE_MAX == UINT32_MAX)
    EXPECT_EQ(refused, "Not enough memory.");
  else
    EXPECT_EQ(refused.rfind("Not enough memory: this call needs 1048", 0), 0u) << refused;
  // No examples, no landmarks: empty results.
  EXPECT_TRUE(result_of("rbfmap", {host::real(2, 0), nys, L, one, M}, 2, 0).empty());
  // Omega with no columns and an empty phase give 0 features for each of the 3 examples.
  EXPECT_TRUE(result_of("rbfmap", {X, fou, host::real(2, 0), host::real(0, 0)}, 0, 3).empty());
}
