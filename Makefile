# Entry points: `make test` (sanitized build and every test), `make release`, `make run` (QT4410R),
# `make run-adjust` (QT4411R), `make bench`, `make fuzz` (every fuzz target for FUZZ_SECONDS, FUZZ_JOBS at a time),
# `make format` (clang-format on every source file), `make format-check` (fails on a file it would change).
JOBS ?= $(shell nproc)
# The compilers' and linkers' heap on huge pages where glibc offers it (2.35
# and later; older ones ignore the setting): clang takes a sixth of the page
# faults and compiles a test file about a sixth faster.
BUILD := GLIBC_TUNABLES=glibc.malloc.hugetlb=1 cmake --build
ASAN_DIR := build/asan
RELEASE_DIR := build/release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz

.PHONY: all deps deps-test format-check test fuzz-smoke fuzz fuzzers release run run-adjust bench format clean

all: test

# The Debian packages that are missing, installed with apt-get (root, or sudo):
# deps what building and running the programs needs, deps-test that and the
# test tools.
deps:
	@scripts/install-deps build

deps-test:
	@scripts/install-deps test

# A few seconds, run before the long build: a file clang-format would change
# fails the run at once, with the lines it would change.
format-check: deps-test
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The sanitized build is clang's, for Ninja: clang compiles the tests with the
# same checks in about half gcc's time (gcc builds the release). A tree
# configured with another compiler or generator is made anew.
# The test programs and what they run are built first. The tests then run
# while the rest builds beside them at idle priority (scripts/ctest-beside):
# the header check, the benches (built, not run, so that one that no longer
# compiles fails at once) and the fuzz targets.
TEST_JOBS ?= $(JOBS)

test: format-check
	@{ grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' $(ASAN_DIR)/CMakeCache.txt && \
	   grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(ASAN_DIR)/CMakeCache.txt; } 2>/dev/null || rm -rf $(ASAN_DIR)
	CXX=clang++ cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCH=ON
	$(BUILD) $(ASAN_DIR) -j $(JOBS) --target test_programs
	@scripts/ctest-beside $(ASAN_DIR) $(TEST_JOBS) $(CURDIR)/$(ASAN_DIR)/beside-tests.log \
	  sh -c '$(BUILD) $(ASAN_DIR) -j $(JOBS) && { ! ls fuzz/*.cpp >/dev/null 2>&1 || $(MAKE) --no-print-directory fuzzers; }'
	@if ls fuzz/*.cpp >/dev/null 2>&1; then scripts/run-fuzzers $(FUZZ_DIR)/bin 20 $(JOBS); fi

FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 4

# The libFuzzer targets (clang); only they and the layers they link are built.
fuzzers: deps-test
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_TESTS=OFF -DTOLVANE_FUZZ=ON
	$(BUILD) $(FUZZ_DIR) -j $(JOBS) --target fuzzers

# Short runs of every libFuzzer target, JOBS at a time; each target's corpus
# seeds live in fuzz/.
fuzz-smoke:
	@if ls fuzz/*.cpp >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory fuzzers && scripts/run-fuzzers $(FUZZ_DIR)/bin 20 $(JOBS); \
	fi

# Every target for FUZZ_SECONDS, FUZZ_JOBS at a time, one core each (FUZZ_CPUS
# pins them, e.g. FUZZ_CPUS=2,3,4,5); FUZZ_TARGETS picks some by name.
FUZZ_TARGETS ?= fuzz_*
fuzz: fuzzers
	@rm -rf $(FUZZ_DIR)/picked && mkdir -p $(FUZZ_DIR)/picked
	@for t in $(FUZZ_TARGETS); do for f in $(FUZZ_DIR)/bin/$$t; do [ -x "$$f" ] && ln -sf "$$(realpath $$f)" $(FUZZ_DIR)/picked/; done; done; true
	scripts/run-fuzzers $(FUZZ_DIR)/picked $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Configured once, for Ninja, which finds nothing to do in a second where make
# takes many; the build configures itself again when a CMake file changes. A
# tree configured for another generator is made anew.
release: deps
	@grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(RELEASE_DIR)/CMakeCache.txt 2>/dev/null || { \
	  rm -rf $(RELEASE_DIR); \
	  cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF; }
	$(BUILD) $(RELEASE_DIR) -j $(JOBS)

run: release
	$(RELEASE_DIR)/bin/QT4410R

run-adjust: release
	$(RELEASE_DIR)/bin/QT4411R

bench: deps-test
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=ON
	$(BUILD) $(BENCH_DIR) -j $(JOBS)
	@# Every bench runs, whatever the ones before did; the failures are listed at the end.
	@scripts/run-benches $(BENCH_DIR)/bin

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
