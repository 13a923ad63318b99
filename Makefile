# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first, then build out of tree with CMake.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build/release
ASAN := build/asan
CMAKE_FLAGS ?=

.PHONY: run test test-unit build build-asan deps deps-test clean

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

run: deps
	@$(MAKE) --no-print-directory build
	@scripts/run.sh $(BUILD)/src/app/vimo-pinlet

# Quick loop while developing: the suites that need no desktop.
test-unit: deps-test
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|integration'

test: deps-test
	@$(MAKE) --no-print-directory build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -LE 'e2e|bench'

clean:
	rm -rf build
