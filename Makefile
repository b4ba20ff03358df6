# make run | test | build | bench   (see README.md)
# Each target first installs the Debian packages it needs (tools/deps.sh).

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE   ?= 0

ifeq ($(SANITIZE),1)
  BUILD := $(BUILD)-san
  CMAKE_FLAGS += -DICHI_SANITIZE=ON
endif

CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

.PHONY: all build run test bench soak fuzz package clean deps-build deps-test

SOAK_SECONDS ?= 600
FUZZ_SECONDS ?= 60

all: build

deps-build:
	@tools/deps.sh build

deps-test:
	@tools/deps.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/ichijikansu

test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bin/bench_*; do echo "== $$(basename $$b)"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done

# The random-use test for longer than `make test` gives it.
soak: deps-test build
	ICHI_SOAK_SECONDS=$(SOAK_SECONDS) QT_QPA_PLATFORM=offscreen $(BUILD)/bin/tst_random

# libFuzzer on the speed-text conversion, built with clang in its own folder.
fuzz:
	@tools/deps.sh fuzz
	tools/fuzz.sh $(FUZZ_SECONDS)

# A Debian package in $(BUILD)/.
package: build
	@tools/deps.sh package
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build build-san build-fuzz
