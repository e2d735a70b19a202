# make run   - install what is missing, build a release, open the game window
# make test  - install what is missing, build, run every test through CTest
# make test-asan - the same under AddressSanitizer + UBSan (in build-asan)
# make fuzz  - build the libFuzzer targets with clang (in build-fuzz) and run
#              each for FUZZ_SECONDS (60) from its seed corpus in fuzz/corpus
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# One known allocation fontconfig keeps for the process's life; nothing else.
# The window tests draw with SDL's software renderer here: a GL driver that
# SDL loads and unloads leaves its own allocations behind.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
          LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
          UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
          SDL_RENDER_DRIVER=software

.PHONY: all deps configure build run test test-asan fuzz bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/orvinda

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The build-time tools run sanitized too; their leaks at exit do not matter.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVINDA_SANITIZE=ON \
	  -DORVINDA_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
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
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
