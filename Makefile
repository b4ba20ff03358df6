# make run | test | build | web | docs | bench | package | screenshot | soak | fuzz | clean
# (see README.md). Each invocation first installs the Debian packages its
# targets need (tools/deps.sh), in one step, before CMake configures.
#
#   BUILD=build            build folder; SANITIZE=1 appends -san
#   BUILD_TYPE=RelWithDebInfo
#   SANITIZE=1             AddressSanitizer + UndefinedBehaviorSanitizer
#   JOBS=<cores>           parallel compile and test jobs
#   CMAKE_FLAGS=...        more -D options for CMake
#   ICHI_NO_APT=1          install nothing (tools/deps.sh)
#
# Safe under make -j: one deps step per invocation, ordered before configure;
# builds of one folder take turns (flock); a change of BUILD_TYPE, SANITIZE or
# CMAKE_FLAGS configures again.

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE   ?= 0
SOAK_EVENTS  ?= 20000000
SOAK_ACTS    ?= 1000000
FUZZ_SECONDS ?= 60

ifeq ($(SANITIZE),1)
  BDIR := $(BUILD)-san
  ICHI_CMAKE_FLAGS := -DICHI_SANITIZE=ON
else
  BDIR := $(BUILD)
  ICHI_CMAKE_FLAGS := -DICHI_SANITIZE=OFF
endif
ICHI_CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

# Every cmake --build of one folder waits for the one before it, so that
# `make -j run bench` does not run two builds in the same tree at once.
CMAKE_BUILD = flock $(BDIR)/.build-lock cmake --build $(BDIR) -j $(JOBS)

# ---- Debian packages: one tools/deps.sh run, for all goals together ---------
GOALS := $(or $(MAKECMDGOALS),all)
DEPS_all        := build
DEPS_build      := build
DEPS_run        := build
DEPS_test       := test
DEPS_web        := web
DEPS_docs       := web
DEPS_bench      := build $(if $(wildcard bench/web.sh),test)
DEPS_package    := package
DEPS_screenshot := screenshot
DEPS_soak       := build
DEPS_fuzz       := fuzz
DEPS_SETS := $(sort $(foreach g,$(GOALS),$(DEPS_$(g))))

.PHONY: all build run test web docs bench package screenshot soak fuzz clean \
        deps configure build-program web-build

all: build

deps:
	@$(if $(DEPS_SETS),tools/deps.sh $(DEPS_SETS),true)

# Configures when the folder is new or the flags differ from the last
# configure's, which .ichi-configure records. Ninja where it is installed
# (tools/deps.sh brings it): it keeps every core compiling, where Make's
# per-target steps leave some idle; a folder made by the other generator is
# configured anew.
configure: deps
	@gen=$$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles'); \
	flags='$(strip $(ICHI_CMAKE_FLAGS))'; \
	if [ -f $(BDIR)/CMakeCache.txt ] && [ "$$(cat $(BDIR)/.ichi-configure 2>/dev/null)" = "$$gen $$flags" ]; then \
	  :; \
	else \
	  rm -f $(BDIR)/.ichi-configure; \
	  grep -qsx "CMAKE_GENERATOR:INTERNAL=$$gen" $(BDIR)/CMakeCache.txt || rm -rf $(BDIR)/CMakeCache.txt $(BDIR)/CMakeFiles; \
	  echo "cmake -S . -B $(BDIR) -G '$$gen' $$flags"; \
	  cmake -S . -B $(BDIR) -G "$$gen" $$flags && printf '%s\n' "$$gen $$flags" >$(BDIR)/.ichi-configure; \
	fi

build: configure
	$(CMAKE_BUILD)

# The program alone: none of the test programs.
build-program: configure
	$(CMAKE_BUILD) --target ichijikansu

run: build-program
	$(BDIR)/bin/ichijikansu

# The single-file web page, $(BDIR)/web/ichijikansu.html.
web-build: deps
	tools/web.sh $(BDIR)/web

web: web-build

# docs/index.html: the built page kept in the repository for teachers to
# download (make test checks that it is what make web builds).
docs: web-build
	tools/docs-page.sh copy $(BDIR)/web/ichijikansu.html

# A test that skips a check writes why to $(BDIR)/skips.log (tests/support/
# skip.*; under CI=true a missing tool or file fails instead), and the run
# ends with one line saying what did not run.
CTEST = rm -f $(BDIR)/skips.log; \
	ICHI_SKIPS=$(abspath $(BDIR))/skips.log ctest --test-dir $(BDIR) --output-on-failure -j $(JOBS)
SKIPS_LINE = status=$$?; tools/skips.sh $(BDIR)/skips.log; exit $$status

# The sanitizer pass leaves the web page and its browser tests out: the page
# is the same file either way, and no sanitizer looks inside the browser.
ifeq ($(SANITIZE),1)
test: build
	@$(CTEST) -E '^web'; $(SKIPS_LINE)
else
test: build web-build
	@$(CTEST); $(SKIPS_LINE)
endif

bench: configure $(if $(wildcard bench/web.sh),web-build)
	$(CMAKE_BUILD) --target benchmarks
	@for b in $(BDIR)/bin/bench_*; do echo "== $$(basename $$b)"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done
	@if [ -x bench/web.sh ]; then echo "== web"; bench/web.sh $(BDIR); fi

# A Debian package in $(BDIR)/.
package: build
	cd $(BDIR) && cpack -G DEB

# docs/screenshot.png from the real program under Xvfb.
screenshot: build-program
	tools/screenshot.sh $(BDIR)/bin/ichijikansu docs/screenshot.png

# The random-use test with fresh seeds, for longer than `make test` plays it:
# the window's own problem for SOAK_EVENTS events, then random problems with
# step back, pause and the views for SOAK_ACTS acts (ICHI_SEED=n replays a
# seed it printed, with the --gtest_filter it names).
soak: configure
	$(CMAKE_BUILD) --target core_random_test
	ICHI_SOAK_EVENTS=$(SOAK_EVENTS) ICHI_SOAK_ACTS=$(SOAK_ACTS) $(BDIR)/bin/core_random_test

# libFuzzer on the speed text, problem files and the program driven at random,
# built with clang in its own folder (tools/fuzz.sh).
fuzz: deps
	tools/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-san build-fuzz
