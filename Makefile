# The README's two commands are `bash scripts/run` and `bash scripts/test`: they
# install what a bare Debian lacks (make among it) and then call `make run` and
# `make test`. These targets install missing Debian packages too, then build out
# of tree with CMake. The test targets turn warnings into errors (VIMO_WERROR).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build/release
ASAN := build/asan
CMAKE_FLAGS ?=
RUN_ARGS ?=

.PHONY: run test test-unit test-fuzz test-win32 build build-asan deps deps-test clean

deps:
	@scripts/install-deps.sh build run

deps-test:
	@scripts/install-deps.sh build test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVIMO_SANITIZE=ON -DVIMO_BENCH=OFF $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)

run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vimo-pinlet
	@scripts/run.sh $(RUN_ARGS) $(BUILD)/src/app/vimo-pinlet

# Quick loop while developing: the suites that need no desktop.
# Where the project checks itself, a warning in its own code is an error.
test-unit: deps-test $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DVIMO_WERROR=ON >/dev/null
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|integration'

# Everything: the normal build, the sanitizer build, the fuzzers and the Windows
# pass; not the tests labelled long (ten thousand notes: ctest -L long).
# The sanitizer build runs the desktop end-to-end tests too (both kinds of
# tray, the notes, the store's saves, the ends by menu, signal, logout and lost
# display), all but the package's, which checks the release build's hardening:
# each program they start is checked for leaks, memory errors and undefined
# behaviour. Mostly waits, not work, they add a few minutes (the logout test's
# 40 runs the longest), so no set is picked out.
test: deps-test $(BUILD)/CMakeCache.txt $(ASAN)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DVIMO_WERROR=ON >/dev/null
	cmake -S . -B $(ASAN) -DVIMO_WERROR=ON >/dev/null
	@$(MAKE) --no-print-directory build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE long
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -LE 'bench|long'
	@$(MAKE) --no-print-directory test-fuzz test-win32

FUZZ := build/fuzz
$(FUZZ)/CMakeCache.txt:
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVIMO_FUZZ=ON -DVIMO_BENCH=OFF -DVIMO_E2E=OFF -DVIMO_WERROR=ON $(CMAKE_FLAGS)

# Bounded fuzz runs of the store's reader and of the whole load.
test-fuzz: $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS) -L fuzz

# The 32-bit Windows program, cross-built and tested under Wine.
test-win32:
	@scripts/test-win32.sh

clean:
	rm -rf build
