# Thin front of the CMake build.
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
CROSS_BUILD := build-cross
FUZZ_CXX := clang++-14
FUZZ_SECONDS := 180
JOBS := 2
SHELL := /bin/bash
# Octave for the demo and the benchmarks (the tests start their own): glibc
# (2.35 and later) puts large allocations on transparent huge pages, so that
# Octave's copy of a large result is not written one fresh 4 KB page at a time.
# Other tunables in the caller's GLIBC_TUNABLES are kept.
OCTAVE := set -o pipefail; GLIBC_TUNABLES=$${GLIBC_TUNABLES:+$$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1 \
  octave-cli --no-gui --norc --quiet
# Octave 7 prints this line at exit after any MEX call, whatever the MEX file does.
QUIET_EXIT := 2> >(grep -v 'ignoring const execution_exception& while preparing to exit' >&2)

.PHONY: all deps build asan fuzz-build fuzz cross test demo package bench clean

all: build

deps:
	scripts/install-deps build

# What one target needs (scripts/install-deps TARGET).
deps-%:
	scripts/install-deps $*

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The C++ tests again, under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake -S . -B $(ASAN_BUILD) -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# A fuzzer per plug-in: clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, over the own host.
fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DSANITIZE=ON -DFUZZ=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Every fuzzer for FUZZ_SECONDS from a fresh seed; prints inputs, coverage and findings.
fuzz: deps-fuzz fuzz-build
	tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)s 0

# The own host, the plug-ins and the C++ tests for 32-bit Linux, 64-bit and 32-bit
# Windows, 64-bit ARM Linux and clang without OpenMP, run under qemu and wine
# (the last natively) with the calls recorded in Octave on this build
# replayed; one line per target (scripts/cross).
cross: deps-cross build
	JOBS=$(JOBS) scripts/cross $(BUILD) $(CROSS_BUILD)

test: deps-test
	$(MAKE) asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-build
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz
	$(MAKE) cross

# Tables on the console, pictures as PNG files under $(BUILD)/demo.
demo: deps-demo build
	$(OCTAVE) --eval "addpath(make_absolute_filename('$(BUILD)/octave')); kmdemo('data/breast_cancer.csv', '$(BUILD)/demo')" $(QUIET_EXIT)

# The Octave package $(BUILD)/kernelbox-VERSION.tar.gz, for pkg install.
package:
	package/assemble $(BUILD)

bench: deps-bench build
	$(OCTAVE) --eval "addpath(make_absolute_filename('$(BUILD)/octave')); addpath(make_absolute_filename('bench')); run_benchmarks" $(QUIET_EXIT)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(CROSS_BUILD)
