# Lane Splitter — the two set-up commands and a few more. Every target installs what it needs first.
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: deps play board test bench bots debug validate install deb clean web web-serve web-test soak-window

# scripts/install-deps installs by group: a target asks for the groups it needs.
DEPS = ./scripts/install-deps
deps:
	@$(DEPS) build run test

# Builds the game and starts it in a window at the splash, as a player meets it. Quick play goes
# straight into a run: make play ARGS="--env 0 --mode timed --level 1".
ARGS ?=
play:
	@$(DEPS) build run
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target lanesplitter
	./build/release/lanesplitter $(ARGS)

# Builds the daily challenge's leaderboard and serves it on 127.0.0.1:8470 from a SQLite file
# in the build folder: make board ARGS="--port 9000".
board:
	@$(DEPS) build run
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target lanesplitter-board
	./build/release/lanesplitter-board --db build/release/lanesplitter-board.db $(ARGS)

# Builds everything and runs every test headless.
test: deps
	@cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/test -j $(JOBS)
	./build/test/lanesplitter --validate
	cd build/test && SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 300

# Loads every scene and prefab of the build list and prints every problem (exit 2 if there is any).
validate:
	@$(DEPS) build run
	@cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/test -j $(JOBS) --target lanesplitter
	./build/test/lanesplitter --validate

# Builds and runs the benchmarks (optimised build) in rounds and prints each figure beside its
# goal (median of rounds, with the range). BENCH_ARGS="--rounds 5" or "--quick" to change that.
bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@python3 bench/report.py build/bench $(BENCH_ARGS)

# The bots' table: hands off, a straight line in each lane and the autoplay rider, 20 seeds each, in
# every environment and mode (seconds to the first crash, coins and close calls a minute).
# BOTS_ARGS="--seeds 5 --level 3" to change that.
BOTS_ARGS ?=
bots: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(JOBS) --target bench_bot_rides
	@python3 bench/bots.py build/bench --jobs $(JOBS) $(BOTS_ARGS)

# A build with the address and undefined-behaviour sanitizers.
debug: deps
	@cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build build/debug -j $(JOBS)

# Installs the game under PREFIX (games/, share/games/lanesplitter/, the menu entry, icons and
# manual page); DESTDIR=… stages it elsewhere as usual.
PREFIX ?= /usr/local
install:
	@$(DEPS) build run
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target lanesplitter ls_docs
	cmake --install build/release --prefix $(PREFIX) --strip

# The Debian package, in build/package/ (install it with: sudo dpkg -i build/package/lanesplitter_*.deb).
deb: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target lanesplitter ls_docs
	@cd build/release && cpack -G DEB -B ../package >/dev/null
	@ls -l build/package/*.deb

# The whole suite under the address and undefined-behaviour sanitizers (the debug build). Mesa's
# GL driver keeps allocations in its own globals and is unloaded at exit, which the leak checker
# then reports with no name to match: the driver is preloaded so it stays mapped (after the
# sanitizer runtime, which the check of the link order allows), and tests/sanitize/lsan.supp
# names its leaks and nothing else. Tools the tests start (a shell, a validator) get only the
# driver, not the sanitizer runtime.
MESA_DRIVER := $(firstword $(wildcard /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so))
SANITIZE_PRELOAD := $(if $(MESA_DRIVER),LD_PRELOAD=$(MESA_DRIVER))
SANITIZE_ENV = SDL_AUDIODRIVER=dummy $(SANITIZE_PRELOAD) ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:verify_asan_link_order=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitize/ubsan.supp
sanitize: debug
	cd build/debug && $(SANITIZE_ENV) ctest -j $(JOBS) --output-on-failure --timeout 900

# libFuzzer targets (needs clang): each runs FUZZ_SECONDS side by side with the others.
FUZZ_SECONDS ?= 60
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang++"; exit 2; }
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLS_BUILD_BENCH=OFF -DLS_BUILD_FUZZ=ON \
		-DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
		-DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
		-DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_scene fuzz_scenario fuzz_settings fuzz_store fuzz_replay lanesplitter
	@./tests/fuzz/run $(FUZZ_SECONDS)

# An hour of simulated autoplay with random input in every environment and mode, under the
# sanitizers; SOAK_SECONDS shortens it.
SOAK_SECONDS ?= 3600
soak: debug
	@$(SANITIZE_ENV) ./scripts/soak build/debug/lanesplitter $(SOAK_SECONDS)

# 20 minutes of random keys, clicks, drags, resizes and focus changes in a window, under the
# sanitizers (an X server: DISPLAY, or an Xvfb of its own); SOAK_MINUTES shortens it.
SOAK_MINUTES ?= 20
soak-window: debug
	@$(SANITIZE_ENV) ./scripts/soak-window build/debug/lanesplitter $(SOAK_MINUTES)

clean:
	rm -rf build

# The game in a browser page, in build/web/ (see docs/web.md). Its libraries are built once for
# WebAssembly into ~/.cache/lanesplitter-web; make play and make test need none of this.
WEB_PORT ?= 8080
WEB_JOBS ?= 6
web:
	@./scripts/install-deps web
	@JOBS=$(WEB_JOBS) ./scripts/build-web-deps --cmake build/web-cmake/deps.cmake
	@emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DLS_WEB_DEPS=$(CURDIR)/build/web-cmake/deps.cmake -DLS_WEB_SITE_DIR=$(CURDIR)/build/web >/dev/null
	@cmake --build build/web-cmake -j $(WEB_JOBS)
	@ls -l build/web

# The page's tests in headless chromium (tests/web): the page built into build/test/web and played
# by touch, tilt, reloads and a dropped network; the game's scenarios run inside it.
# (It builds its own copy of the page; the desktop build in build/test, when there, records the
# rides the page replays.)
web-test:
	@./scripts/install-deps web
	@JOBS=$(WEB_JOBS) ./scripts/build-web-deps
	LS_WEB_TESTS=1 LS_WEB_TEST_JOBS=$(WEB_JOBS) ./tests/web/run $(CURDIR)/build/test/web

# The page's benchmark in headless chromium (bench/web) beside the desktop's drawn ride on the
# same machine in the same sitting: first frame, download size, frames a second, time per frame.
web-bench: web
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(WEB_JOBS) --target bench_autoplay
	@build/bench/bench_autoplay --benchmark_filter=BM_AutoplayDrawn --benchmark_format=json \
		--benchmark_out=build/bench/desktop-drawn.json >/dev/null
	node bench/web/page_bench.mjs --site build/web --desktop build/bench/desktop-drawn.json $(BENCH_ARGS)

# Serves build/web on WEB_PORT for a browser here or a phone on the same network.
web-serve: web
	python3 web/serve.py --dir build/web --port $(WEB_PORT)
