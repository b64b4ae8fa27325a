# Lane Splitter — the two set-up commands and a few more. Every target installs what it needs first.
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: deps play test bench debug validate install deb clean

deps:
	@./scripts/install-deps

# Builds the game and starts it in a window at the splash, as a player meets it. Quick play goes
# straight into a run: make play ARGS="--env 0 --mode timed --level 1".
ARGS ?=
play: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target lanesplitter
	./build/release/lanesplitter $(ARGS)

# Builds everything and runs every test headless.
test: deps
	@cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/test -j $(JOBS)
	./build/test/lanesplitter --validate
	cd build/test && SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 300

# Builds and runs the benchmarks (optimised build).
bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; SDL_AUDIODRIVER=dummy $$b || exit 1; done

# A build with the address and undefined-behaviour sanitizers.
debug: deps
	@cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build build/debug -j $(JOBS)

# Installs the game under PREFIX (bin/, share/lanesplitter/, the menu entry and icons);
# DESTDIR=… stages it elsewhere as usual.
PREFIX ?= /usr/local
install: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target lanesplitter
	cmake --install build/release --prefix $(PREFIX) --strip

# The Debian package, in build/package/ (install it with: sudo dpkg -i build/package/lanesplitter_*.deb).
deb: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target lanesplitter
	@cd build/release && cpack -G DEB -B ../package >/dev/null
	@ls -l build/package/*.deb

clean:
	rm -rf build
