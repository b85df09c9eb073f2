#include "machine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef _OPENMP
#include <omp.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

vector_unit selected_vector_unit() {
  vector_unit unit = vector_unit::portable;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
    unit = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")
               ? vector_unit::avx512
               : vector_unit::avx2;
#endif
  if (const char* limit = std::getenv("KERNELBOX_VECTOR")) {
    if (std::strcmp(limit, "off") == 0) unit = vector_unit::portable;
    if (std::strcmp(limit, "avx2") == 0 && unit == vector_unit::avx512) unit = vector_unit::avx2;
  }
  return unit;
}

int threads_for(double work, long pieces) {
#ifdef _OPENMP
  // About half a millisecond of work: less is not worth a fork and join, which
  // on a busy machine can wait a whole time slice for a thread to be scheduled.
  const double worth_a_thread = 2e6;
  if (work < worth_a_thread || pieces < 2) return 1;
  long threads = omp_get_max_threads();
  const long most = 4L * omp_get_num_procs();
  if (threads > most) threads = most;
  if (threads > pieces) threads = pieces;
  return threads < 1 ? 1 : static_cast<int>(threads);
#else
  (void)work;
  (void)pieces;
  return 1;
#endif
}

int thread_index() {
#ifdef _OPENMP
  return omp_get_thread_num();
#else
  return 0;
#endif
}

void prefer_huge_pages(void* block, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (!block || bytes < 2 * huge_page_bytes) return;
  const uintptr_t page = 4096;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

mxArray* result_to_fill(size_t rows, size_t cols) {
  if (cols != 0 && rows > SIZE_MAX / sizeof(double) / cols) mexErrMsgTxt("Not enough memory.");
  const size_t bytes = rows * cols * sizeof(double);
  auto* storage = static_cast<double*>(mxMalloc(bytes ? bytes : sizeof(double)));
  if (!storage) mexErrMsgTxt("Not enough memory.");
  prefer_huge_pages(storage, bytes);
  mxArray* r = mxCreateDoubleMatrix(0, 0, mxREAL);
  mxSetPr(r, storage);
  mxSetM(r, rows);
  mxSetN(r, cols);
  return r;
}
