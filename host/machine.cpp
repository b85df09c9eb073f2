/*
 * Picks the vector unit and thread count for a call, checks that a call's peak memory fits, and
 * hands out result matrices whose storage is left unfilled for the caller to write. The processor
 * is probed once per process, and KERNELBOX_VECTOR can only lower that choice. Free memory is the
 * least of several reports: MemAvailable, the control group's limit and RLIMIT_AS on Linux, and
 * physical or virtual room on Windows. result_to_fill runs require_room before it allocates, and
 * calls prefer_huge_pages before anything is written. A failed check ends the call through
 * mexErrMsgTxt with a message held in a static buffer.
 */
#include "machine.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>

#ifdef _OPENMP
#include <omp.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif
#include <cstdio>

vector_unit widest_vector_unit() {
  // The lambda runs once, at the first call, and its answer is kept for the process; off x86 it
  // stays portable.
  static const vector_unit widest = [] {
    vector_unit unit = vector_unit::portable;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // AVX-512 needs AVX2 and FMA as well as all four AVX-512 subsets; a processor with avx512f but
    // no avx2 stays portable.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
      unit = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                     __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")
                 ? vector_unit::avx512
                 : vector_unit::avx2;
#endif
    return unit;
  }();
  return widest;
}

namespace {

vector_unit unit_from_environment() {
  vector_unit unit = widest_vector_unit();
  if (const char* limit = std::getenv("KERNELBOX_VECTOR")) {
    // "off" always forces portable, "avx2" only lowers avx512 and never raises a lesser unit, and
    // any other text leaves the widest unit.
    if (std::strcmp(limit, "off") == 0) unit = vector_unit::portable;
    if (std::strcmp(limit, "avx2") == 0 && unit == vector_unit::avx512) unit = vector_unit::avx2;
  }
  return unit;
}

}  // namespace

vector_unit selected_vector_unit() {
#ifdef OWN_HOST_MEX_H
  // The own host's tests switch units between calls of one process: read
  // again at the first selection of each call.
  static unsigned long long read_in_call = 0;
  static vector_unit unit = vector_unit::portable;
  const unsigned long long call = ownhost_calls_begun();
  // A new call count means a call has begun since the last read, so the environment is read again
  // once for that call.
  if (call != read_in_call) {
    unit = unit_from_environment();
    read_in_call = call;
  }
  return unit;
#else
  static const vector_unit unit = unit_from_environment();
  return unit;
#endif
}

int threads_for(double work, ptrdiff_t pieces) {
#ifdef _OPENMP
  // About half a millisecond of work: less is not worth a fork and join, which
  // on a busy machine can wait a whole time slice for a thread to be scheduled.
  const double worth_a_thread = 2e6;
  // For example, work of 1e6 or a single piece gives one thread.
  if (work < worth_a_thread || pieces < 2) return 1;
  ptrdiff_t threads = omp_get_max_threads();
  // For example, 8 processors with OMP_NUM_THREADS=64 gives at most 32 threads, and then 10 pieces
  // gives 10.
  const ptrdiff_t most = ptrdiff_t{4} * omp_get_num_procs();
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
  // Blocks under two huge pages (4 MB) are skipped.
  if (!block || bytes < 2 * huge_page_bytes) return;
  const uintptr_t page = 4096;
  // The start is rounded up and the end rounded down to 4096; a block at 0x1010 of 0x500000 bytes
  // advises 0x2000 to 0x501000. A failing madvise is ignored, which changes only the speed.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

namespace {

#ifdef __linux__
// The first number in a file (after `key` when given), or -1.
double number_in(const char* path, const char* key = nullptr) {
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  char line[256];
  double v = -1;
  while (std::fgets(line, sizeof line, f)) {
    const char* at = line;
    if (key) {
      // Lines that don't start with key are skipped; the first matching line ends the search even
      // if it holds no number, and then -1 is returned.
      if (std::strncmp(line, key, std::strlen(key)) != 0) continue;
      at += std::strlen(key);
    }
    char* end = nullptr;
    const double x = std::strtod(at, &end);
    if (end != at) v = x;
    break;
  }
  std::fclose(f);
  return v;
}

// The room below the memory limit of this process's control group (either
// version), or -1.
double cgroup_room() {
  FILE* f = std::fopen("/proc/self/cgroup", "r");
  if (!f) return -1;
  char line[512], path[640];
  double room = -1;
  // Stops at the first line that yields a room.
  while (room < 0 && std::fgets(line, sizeof line, f)) {
    line[std::strcspn(line, "\n")] = 0;
    const char* v1 = std::strstr(line, ":memory:");
    const bool v2 = std::strncmp(line, "0::", 3) == 0;
    if (!v1 && !v2) continue;
    // A v1 line reads "N:memory:/group", with the group after the 8 characters of ":memory:"; a v2
    // line reads "0::/group".
    const char* group = v1 ? v1 + 8 : line + 3;
    const char* base = v1 ? "/sys/fs/cgroup/memory" : "/sys/fs/cgroup";
    std::snprintf(path, sizeof path, "%s%s/%s", base, group, v1 ? "memory.limit_in_bytes" : "memory.max");
    const double limit = number_in(path);
    std::snprintf(path, sizeof path, "%s%s/%s", base, group, v1 ? "memory.usage_in_bytes" : "memory.current");
    const double used = number_in(path);
    // No limit reads as "max" (v2) or a number near 2^63 (v1).
    if (limit > 0 && limit < 1e18 && used >= 0) room = limit > used ? limit - used : 0;
  }
  std::fclose(f);
  return room;
}
#endif

// Holds the message require_room formats; one buffer shared by every call of the process.
char room_message[160];

}  // namespace

double cache_limit_from(const char* variable) {
  const char* text = std::getenv(variable);
  double megabytes = 256;
  if (text && *text) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    // The whole text must parse, without a range error, and be at least 0: "64" gives 67108864
    // bytes, while "64MB" or "-1" keep 256 MB.
    if (*end == '\0' && errno == 0 && v >= 0) megabytes = v;
  }
  return megabytes * 1048576.0;
}

double available_bytes() {
  double room = HUGE_VAL;
#ifdef __linux__
  const double available = number_in("/proc/meminfo", "MemAvailable:");
  // MemAvailable is in kB.
  if (available >= 0) room = available * 1024;
  const double group = cgroup_room();
  if (group >= 0 && group < room) room = group;
  rlimit limit;
  // The first number of statm is in pages; if it can't be read, mapped is negative and the
  // RLIMIT_AS check is skipped.
  const double mapped = number_in("/proc/self/statm") * static_cast<double>(sysconf(_SC_PAGESIZE));
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && mapped >= 0) {
    const double below = static_cast<double>(limit.rlim_cur) - mapped;
    // A process already past its limit has room 0.
    if (below < room) room = below > 0 ? below : 0;
  }
#elif defined(_WIN32)
  // Physical memory available, and the address space left (what bounds a
  // 32-bit process).
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status))
    room = static_cast<double>(status.ullAvailPhys < status.ullAvailVirtual ? status.ullAvailPhys
                                                                             : status.ullAvailVirtual);
#endif
  return room;
}

void require_room(double bytes) {
  if (bytes < 16.0 * 1048576) return;
  const double room = available_bytes();
  // An infinite room, when nothing was reported, always passes.
  if (bytes <= room) return;
  std::snprintf(room_message, sizeof room_message,
                "Not enough memory: this call needs %.0f MB at its peak and %.0f MB are available.", bytes / 1048576,
                room / 1048576);
  mexErrMsgTxt(room_message);
}

mxArray* result_to_fill(size_t rows, size_t cols, double scratch) {
  // Rejects sizes whose rows * cols * 8 would overflow size_t; cols of 0 skips the division.
  if (cols != 0 && rows > SIZE_MAX / sizeof(double) / cols) mexErrMsgTxt("Not enough memory.");
  const size_t bytes = rows * cols * sizeof(double);
  // The host takes the result over through a copy of its own.
  require_room(2.0 * bytes + scratch);
  // An empty result still asks for one double, so the request is never for 0 bytes.
  auto* storage = static_cast<double*>(mxMalloc(bytes ? bytes : sizeof(double)));
  if (!storage) mexErrMsgTxt("Not enough memory.");
  prefer_huge_pages(storage, bytes);
  // An empty matrix is created and then given the storage and the dimensions, so no rows x cols
  // zero-filled block is ever made.
  mxArray* r = mxCreateDoubleMatrix(0, 0, mxREAL);
  mxSetPr(r, storage);
  mxSetM(r, rows);
  mxSetN(r, cols);
  return r;
}
