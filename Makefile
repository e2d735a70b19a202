# make run      - install what is missing, build the game, open its window
# make test     - install what is missing, build everything, run every test through CTest
# make install  - build and install under PREFIX (default /usr/local), staged in DESTDIR
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
DESTDIR ?=
CMAKE_FLAGS ?=

# pipefail, so a failed build is not hidden behind the progress filter.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# One line per finished part instead of every compiler call; warnings,
# errors and anything else the tools say still come through.
QUIET_PROGRESS := grep --line-buffered -v -E \
  '^(\[ *[0-9]+%\] (Building|Linking|Generating|Picture|Icon|Copying|Drawing|Sound)|make\[[0-9]+\]: (Entering|Leaving)|Consolidate compiler|Scanning dependencies)' \
  | sed -u -E 's/^\[ *([0-9]+)%\] Built target (.*)/  \1%  \2/'

.PHONY: all deps configure build game run test bench install clean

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

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

install: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	@echo "orvinda: building the game in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) --target orvinda desktop_icons -- --no-print-directory 2>&1 | $(QUIET_PROGRESS)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) >/dev/null
	@echo "orvinda: installed into $(DESTDIR)$(PREFIX) (program in bin/, launcher in share/applications/)"

clean:
	rm -rf $(BUILD)
