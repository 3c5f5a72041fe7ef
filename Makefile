# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

# Hardening builds, each in its own folder (see "Hardening" in the README).
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
SANITIZER_SUPP := $(CURDIR)/scripts/sanitizers
# Every finding stops the run with its report.
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(SANITIZER_SUPP)/lsan.supp:print_suppressions=0
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(SANITIZER_SUPP)/tsan.supp
# The tests with more than one thread: the serial reader, the simulated module's thread,
# hot-plug monitoring, the command line against the simulated module, the window's connect
# and port selector (test_ui; the page tests of test_ui_pages run one thread's code).
TSAN_TESTS := test_serial test_sim test_cli test_ui

.PHONY: all deps configure build run test bench screenshots goldens clean test-sanitize test-tsan fuzz fuzz-ci

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bin/orvanta-bench

screenshots: build
	@bash scripts/screenshots.sh $(BUILD_DIR)

# Draws the dashboard preview's reference pictures anew (tests/fixtures/preview/): look
# at them before committing.
goldens: build
	ORVANTA_REGENERATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/test_preview

test-sanitize: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_SANITIZE=address,undefined
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_SANITIZE=thread
	cmake --build $(TSAN_DIR) -j $(JOBS) --target orvanta orvanta-sim orvanta-shell $(TSAN_TESTS)
	@set -e; for t in $(TSAN_TESTS); do \
	  echo "== $$t (ThreadSanitizer)"; \
	  $(TSAN_ENV) QT_QPA_PLATFORM=offscreen $(TSAN_DIR)/bin/$$t --gtest_brief=1; \
	done

# Each fuzz target for FUZZ_SECONDS over its corpus in fuzz/corpus/ (new inputs go to
# $(FUZZ_DIR)/corpus; FUZZ_MERGE=1 adds those that reach new code to fuzz/corpus).
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# What CI runs: every stored input again, then a few seconds of fuzzing per target.
fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=5 FUZZ_MERGE=0

# Installing and the Debian package (see "Installing" in the README).
PREFIX ?= /usr/local
.PHONY: install package test-package

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

package: build
	rm -f $(BUILD_DIR)/package/*.deb
	cd $(BUILD_DIR) && cpack -G DEB

# Builds the package, validates its desktop entry and AppStream metadata, checks its
# paths and Depends, and runs the programs and the completion from the unpacked package.
test-package: package
	bash packaging/test-package.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(FUZZ_DIR) $(WIN_DIR)

# Windows: the command line and the Windows tests cross-built with mingw-w64 into their
# own folder; make test-windows runs them under Wine (see "Windows" in the README).
WIN_DIR ?= build-windows

.PHONY: windows test-windows

windows: deps
	cmake -S . -B $(WIN_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WIN_DIR) -j $(JOBS) --target orvanta test_windows

test-windows: build windows
	bash scripts/test-windows.sh $(BUILD_DIR) $(WIN_DIR)
