// What one call may use of the machine: the widest vector unit of the processor,
// its cores, and huge pages for large fresh blocks.  Results never depend on any
// of these; only the time does.
#pragma once

#include <cstddef>

#include "mex.h"

enum class vector_unit { portable, avx2, avx512 };

// The widest unit this processor has.
vector_unit widest_vector_unit();

// The widest unit lowered by the environment variable KERNELBOX_VECTOR: "off"
// keeps to the portable code, "avx2" to AVX2 at most.  Read at the first
// selection of the process (of each call under the own host, whose tests
// switch units between calls).  Code runs on a unit through the jobs of
// lanes.h.
vector_unit selected_vector_unit();

// Threads for a task of about `work` multiply-adds split into `pieces` pieces:
// one for small tasks, whose cost is less than waking other threads; otherwise
// OpenMP's setting (OMP_NUM_THREADS), but never more than there are pieces or
// than four per processor.
int threads_for(double work, ptrdiff_t pieces);

// The index of the calling thread within the running parallel region, 0
// outside of one: where a job keeps its per-thread scratch.
int thread_index();

// Asks the system to back the page-aligned interior of a large block with huge
// pages before its first write, which makes that write several times faster on
// Linux.  Small blocks, and systems without the feature, are left alone.
void prefer_huge_pages(void* block, size_t bytes);

// Bytes a cache may take: VARIABLE (an environment variable) megabytes when
// it holds a number >= 0 (0 turns the cache off), else 256 megabytes.
double cache_limit_from(const char* variable);

// The size of a huge page: a block that starts on such a boundary can be backed
// by huge pages throughout.
constexpr size_t huge_page_bytes = size_t{2} << 20;

// Bytes this process may still take, as the system reports it: the least of
// the memory available (MemAvailable), the room below the memory limit of its
// control group and the room below its address-space limit (RLIMIT_AS); on
// Windows the lesser of the physical memory available and the address space
// left.  Infinite when the system reports none of them.
double available_bytes();

// Ends the call with "Not enough memory: this call needs N MB at its peak and
// M MB are available." when `bytes` (what the call will hold at its peak,
// the host's copies of its results included) will not fit.  Calls of less
// than 16 MB are not checked.
void require_room(double bytes);

// A new real rows x cols result for a caller that writes every element: its
// storage is not zero-filled, and a large one is backed by huge pages before
// the first write, which together cost several times less than the host's
// zero-filled matrix.  Ends the call through require_room when the result,
// the host's copy of it and `scratch` more bytes will not fit, and with "Not
// enough memory." without storage.
mxArray* result_to_fill(size_t rows, size_t cols, double scratch = 0);
