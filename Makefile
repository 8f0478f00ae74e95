# The two everyday commands: `make run` and `make test`. Each installs what is
# missing, configures and builds first.
BUILD        ?= build
SAN_BUILD    ?= build-san
WIN_BUILD    ?= build-windows
WIN64_BUILD  ?= build-windows64
WIN64        ?= auto
JOBS         ?= $(shell nproc)
WERROR       ?= OFF
FUZZ_SECONDS ?= 600
CMAKE_ARGS   ?=

MAKEFLAGS += --no-print-directory

# The second build uses clang: libFuzzer comes with it, and the sanitizers
# build the whole suite again, engine, CLI and window alike.
configure     = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTREL_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null
configure_san = CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DVOSTREL_WERROR=$(WERROR) -DVOSTREL_SANITIZE=ON -DVOSTREL_FUZZ=ON -DVOSTREL_BENCH=OFF $(CMAKE_ARGS) >/dev/null

# The Windows programs: cross builds for 32-bit Windows (what players take: it
# runs on every Windows) and for 64-bit Windows, tested under Wine against the
# Linux vostrel-cli. $(call configure_win,FOLDER,TOOLCHAIN)
configure_win = cmake -S . -B $(1) -DCMAKE_TOOLCHAIN_FILE=cmake/$(2).cmake \
                -DCMAKE_BUILD_TYPE=Release -DVOSTREL_WERROR=$(WERROR) \
                -DVOSTREL_HOST_CLI=$(abspath $(BUILD))/cli/vostrel-cli $(CMAKE_ARGS) >/dev/null
configure_win32 = $(call configure_win,$(WIN_BUILD),mingw-i686)
configure_win64 = $(call configure_win,$(WIN64_BUILD),mingw-x86_64)

# Which of the two the Windows tests run here: 32 or 64, with one line saying
# why. The 32-bit build where this machine runs 32-bit programs, else the
# 64-bit one; WIN64=1 forces the 64-bit build, WIN64=0 the 32-bit one.
pick_windows = tests/windows/pick-build.sh '$(WIN64)' $(WIN_BUILD) $(WIN64_BUILD)

.PHONY: all deps build build-san run test test-normal test-san bench fuzz package format format-check docs docs-check clean
.PHONY: deps-windows build-windows test-windows windows bench-windows host-cli
.PHONY: build-windows32 build-windows64 test-windows32 test-windows64 bench-windows32 bench-windows64

all: build

deps:
	@scripts/install-deps

build: deps
	@$(configure)
	@cmake --build $(BUILD) -j$(JOBS)

build-san: deps
	@$(configure_san)
	@cmake --build $(SAN_BUILD) -j$(JOBS)

# Builds only the window program, and says nothing when it is up to date: a
# newcomer should see the window, not the build of every test. Compiling and
# errors still show; pipefail keeps a failed build from opening a stale window.
# Without a display Qt would abort with a long message; say what works instead.
run: SHELL := /bin/bash
run: .SHELLFLAGS := -o pipefail -c
run: deps
	@$(configure)
	@cmake --build $(BUILD) --target vostrel -j$(JOBS) \
	    | { grep -v -E '^\[ *[0-9]+%\] (Built target|Automatic MOC)' || true; }
	@if [ -z "$${DISPLAY}$${WAYLAND_DISPLAY}" ]; then \
	    echo "No display here: run 'xvfb-run -a $(BUILD)/ui/vostrel' for an invisible window, or use '$(BUILD)/cli/vostrel-cli --help'."; \
	    exit 1; \
	fi
	@$(BUILD)/ui/vostrel

# A Debian package in $(BUILD), dependencies computed from the binaries.
package: build
	@cmake --build $(BUILD) --target package

# Every test twice: the normal build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer with short fuzzer runs.
test: test-normal test-san

test-normal: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@$(MAKE) docs-check

test-san: build-san
	@ctest --test-dir $(SAN_BUILD) --output-on-failure -j$(JOBS)

# The window benchmark measures start-up on a real X display: Xvfb's, and
# ends with each tool window's first show as a ratio to its floor, the same
# controls made bare (`window_bench --tools [WINDOW]` prints that alone).
bench: build
	@$(BUILD)/bench/engine_bench
	@$(BUILD)/bench/history_bench
	@$(BUILD)/bench/table_bench
	@$(BUILD)/bench/ledger_bench
	@$(BUILD)/bench/draws_bench
	@$(BUILD)/bench/drawstable_bench
	@$(BUILD)/bench/trend_bench
	@$(BUILD)/bench/record_bench
	@xvfb-run -a $(BUILD)/bench/window_bench

# Longer fuzzing: FUZZ_SECONDS per fuzzer, on a copy of the seed corpus.
fuzz: build-san
	@for corpus in fuzz/corpus/*/; do \
	    f=$$(basename $$corpus); echo "== $$f ($(FUZZ_SECONDS) s)"; \
	    fuzz/run-fuzzer.sh $(SAN_BUILD)/fuzz/$${f}_fuzz $$corpus $(FUZZ_SECONDS) $(SAN_BUILD)/fuzz-artifacts || exit 1; \
	done

# The committed .clang-format is the style; CI fails on any file that strays.
format_files = git ls-files '*.cpp' '*.h'
format:
	@$(format_files) | xargs clang-format -i

format-check: deps
	@$(format_files) | xargs clang-format --dry-run --Werror

# docs/cli-help.md is what vostrel-cli --help and each command's --help
# print, taken from the program: `make docs` writes it again, and `make test`
# fails while it differs, so the reference never drifts from the program.
cli_help_doc = docs/cli-help.md
define write_cli_help
{ echo '<!-- Written by `make docs` from what vostrel-cli prints; edit cli/messages.cpp, not this file. -->'; \
  echo '# vostrel-cli --help'; echo; \
  echo 'What each command of `vostrel-cli` prints for `--help`, taken from the program by `make docs`.'; \
  echo 'The man page (`man vostrel-cli` once the package is installed, `man build/cli/vostrel-cli.1` from a'; \
  echo 'build) is made from the same text; [vostrel-cli](cli.md) shows the commands at work.'; \
  for command in '' backtest ledger draws trend; do \
      echo; echo "## vostrel-cli $${command:+$$command }--help"; echo; echo '```text'; \
      $(BUILD)/cli/vostrel-cli $$command --help || exit 1; \
      echo '```'; \
  done; } > $(1)
endef

docs: host-cli
	@$(call write_cli_help,$(cli_help_doc))
	@echo "$(cli_help_doc) written"

docs-check: host-cli
	@$(call write_cli_help,$(BUILD)/cli-help.md)
	@diff -u $(cli_help_doc) $(BUILD)/cli-help.md >/dev/null || { \
	    diff -u $(cli_help_doc) $(BUILD)/cli-help.md | head -40; \
	    echo "$(cli_help_doc) differs from what vostrel-cli --help prints: run 'make docs' and commit it."; \
	    exit 1; }

deps-windows:
	@scripts/install-deps --windows

# The Linux vostrel-cli the Windows programs are compared with.
host-cli: deps
	@$(configure)
	@cmake --build $(BUILD) --target vostrel-cli -j$(JOBS)

# build-windows, test-windows and bench-windows use the build picked for this
# machine; the ...32 and ...64 targets name one.
build-windows test-windows bench-windows: deps deps-windows
	@bits=$$($(pick_windows)) && $(MAKE) $@$$bits

build-windows32: host-cli deps-windows
	@$(configure_win32)
	@cmake --build $(WIN_BUILD) -j$(JOBS)

# Where the 64-bit build is tested, the 32-bit programs players take are still
# built and packed, so that a change that breaks them shows here too.
build-windows64: host-cli deps-windows
	@$(configure_win64)
	@cmake --build $(WIN64_BUILD) -j$(JOBS)
	@$(configure_win32)
	@cmake --build $(WIN_BUILD) --target windows-zip -j$(JOBS)

# One Wine session (prefix, Xvfb, a running wineserver) for the whole suite.
test-windows32 test-windows64: test-windows%: build-windows%
	@tests/windows/wine-session.sh $(win_build_$*) ctest --test-dir $(win_build_$*) --output-on-failure -j$(JOBS)

# Likewise under Wine: start-up, Filter, the draws and trend windows, and each
# tool window's first show against its floor (`window_bench.exe --tools`).
bench-windows32 bench-windows64: bench-windows%: build-windows%
	@tests/windows/wine-session.sh $(win_build_$*) wine $(win_build_$*)/bench/windows/window_bench.exe \
	    $(win_build_$*)/ui/win32/vostrel.exe $(win_build_$*)/bench/windows/controls_window.exe \
	    $(win_build_$*)/bench/windows/onelabel_window.exe

win_build_32 = $(WIN_BUILD)
win_build_64 = $(WIN64_BUILD)

# The release, both zips: $(WIN_BUILD)/vostrel-<version>-win32.zip, which runs
# on every Windows, and $(WIN64_BUILD)/vostrel-<version>-win64.zip.
windows: deps deps-windows
	@$(configure_win32)
	@cmake --build $(WIN_BUILD) --target windows-zip -j$(JOBS)
	@$(configure_win64)
	@cmake --build $(WIN64_BUILD) --target windows-zip -j$(JOBS)
	@ls $(WIN_BUILD)/vostrel-*-win32.zip $(WIN64_BUILD)/vostrel-*-win64.zip

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WIN_BUILD) $(WIN64_BUILD)
