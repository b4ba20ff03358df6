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

.PHONY: all build run test bench clean deps-build deps-test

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
	$(BUILD)/bin/bench_engine

clean:
	rm -rf build build-san
