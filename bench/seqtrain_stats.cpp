// What seqtrain's row cache does on one data set: kernel values used (kercnt)
// and computed, the share of row requests the cache served, the bytes its rows
// took at most, and how much the process grew.  bench_svm.m writes the data set.
// Usage: seqtrain_stats FILE SIGMA C TOL
// FILE holds, as doubles: d, n, X (d x n, column-major), the n labels.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host.h"
#include "kernel_rows.h"
#include "mex.h"

namespace {

long resident_kb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f && std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  if (f) std::fclose(f);
  return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: seqtrain_stats FILE SIGMA C TOL\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  double size[2];
  if (!f || std::fread(size, sizeof(double), 2, f) != 2) return 2;
  const size_t d = static_cast<size_t>(size[0]), n = static_cast<size_t>(size[1]);
  std::vector<double> X(d * n), I(n);
  if (std::fread(X.data(), sizeof(double), X.size(), f) != X.size() || std::fread(I.data(), sizeof(double), n, f) != n)
    return 2;
  std::fclose(f);
  const double tol = std::atof(argv[4]);
  const long before = resident_kb();
  auto r = host::call(mexFunction, 4,
                      {host::real(d, n, X), host::row(I), host::text("rbf"), host::scalar(std::atof(argv[2])),
                       host::scalar(std::atof(argv[3])), host::scalar(tol), host::scalar(tol)});
  if (!r.ok) {
    std::fprintf(stderr, "seqtrain: %s\n", r.error.c_str());
    return 1;
  }
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const row_cache_report c = row_cache_statistics();
  // used computed hit-rate cache-MB growth-MB
  std::printf("%.0f %.0f %.4f %.1f %.1f\n", host::values(r.out[3])[0], c.values_computed,
              c.row_requests > 0 ? c.row_hits / c.row_requests : 1.0, c.peak_bytes / 1048576,
              (usage.ru_maxrss - before) / 1024.0);
  return 0;
}
