# make run      - install what is missing, build the game, open its window
# make test     - install what is missing, build everything, run every test through CTest
# make test-asan - the same under AddressSanitizer + UBSan (in build-asan)
# make format-check - every tracked C++ file as the repository's .clang-format writes it
# make fuzz     - build the libFuzzer targets with clang (in build-fuzz) and run
#                 each for FUZZ_SECONDS (60) from its seed corpus in fuzz/corpus
# make install  - build and install under PREFIX (default /usr/local), staged in DESTDIR
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
DESTDIR ?=
CMAKE_FLAGS ?=

ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Leaks: only what fontconfig and D-Bus keep for the process's life (see
# tests/sanitizer/lsan.supp). The window tests use SDL's dummy video driver
# and software renderer here: the offscreen driver loads a GL driver (EGL,
# swrast) that SDL unloads again, leaving allocations no stack can name.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
          LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
          UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
          SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software

# pipefail, so a failed build is not hidden behind the progress filter.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# One line per finished part instead of every compiler call; warnings,
# errors and anything else the tools say still come through.
QUIET_PROGRESS := grep --line-buffered -v -E \
  '^(\[ *[0-9]+%\] (Building|Linking|Generating|Picture|Icon|Copying|Drawing|Sound)|make\[[0-9]+\]: (Entering|Leaving)|Consolidate compiler|Scanning dependencies)' \
  | sed -u -E 's/^\[ *([0-9]+)%\] Built target (.*)/  \1%  \2/'

.PHONY: all deps configure build game run test test-asan format-check fuzz bench install clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and its resources: no tests, no benchmarks.
game: configure
	@echo "orvinda: building the game in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) --target orvinda -- --no-print-directory 2>&1 | $(QUIET_PROGRESS)

run: game
	@echo "orvinda: starting $(BUILD)/orvinda"
	@$(BUILD)/orvinda

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Lists each file clang-format would write otherwise; fails if there is one.
format-check: deps
	@find . -path './build*' -prune -o -path './.git' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print \
	  | xargs clang-format --dry-run --Werror

# The pictures, sounds and photos are made once, by the plain build, and
# copied: drawing them again under the sanitizers would only cost time.
test-asan: configure
	@cmake --build $(BUILD) -j $(JOBS) --target resources -- --no-print-directory 2>&1 | $(QUIET_PROGRESS)
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVINDA_SANITIZE=ON \
	  -DORVINDA_BUILD_BENCH=OFF -DORVINDA_RESOURCES_FROM=$(CURDIR)/$(BUILD)/resources $(CMAKE_FLAGS) >/dev/null
	@ASAN_OPTIONS=detect_leaks=0 cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

# Needs clang with libFuzzer (Debian: clang, libclang-rt-dev), installed here
# rather than by install-deps since only this target uses it.
fuzz: deps
	@command -v clang++ >/dev/null || { echo "fuzz: installing clang"; \
	  $$( [ "$$(id -u)" -ne 0 ] && echo sudo ) apt-get install -y -qq --no-install-recommends clang libclang-rt-dev; }
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVINDA_FUZZ=ON \
	  -DORVINDA_BUILD_TESTS=OFF -DORVINDA_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@FUZZ_SECONDS=$(FUZZ_SECONDS) $(SAN_ENV) scripts/run-fuzz $(FUZZ_BUILD)/fuzz fuzz/corpus

bench: build
	@scripts/install-deps bench
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

install: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	@echo "orvinda: building the game in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) --target orvinda desktop_icons -- --no-print-directory 2>&1 | $(QUIET_PROGRESS)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) >/dev/null
	@echo "orvinda: installed into $(DESTDIR)$(PREFIX) (program in bin/, launcher in share/applications/)"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
