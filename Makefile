# quenvo: set up, build, test, benchmark. Every target runs the idempotent set-up first.
.PHONY: all setup build test bench run assets clean dist dist-check deb

BUILD_PRESETS := native-asan win64 win32

all: build

setup:
	@bash cmake/setup.sh

build: setup web
	@for preset in $(BUILD_PRESETS); do \
	  cmake --preset $$preset >/dev/null && cmake --build --preset $$preset -j$$(nproc) || exit 1; \
	done
	@cmake --build --preset web -j$$(nproc)

# The fuzz smoke run comes first, so the test runners' summaries close the output. One wine prefix
# is made per run; every Windows program start gets a copy of it (tests/shell/wine_env.sh).
test: build
	@$(MAKE) --no-print-directory fuzz-smoke
	@bash tests/dist/check_reproducible.sh
	@bash -c 'source tests/shell/wine_env.sh && wine_template --fresh'
	ctest --preset win64
	ctest --preset win32
	ctest --preset native-asan -j$$(nproc)
	ctest --preset web

bench: setup web
	@for preset in win64 win32; do cmake --preset $$preset >/dev/null && cmake --build --preset $$preset -j$$(nproc) || exit 1; done
	@cmake --preset native >/dev/null && cmake --build --preset native -j$$(nproc) --target drill_bench program_bench
	build/native/bench/drill_bench --benchmark_report_aggregates_only=true
	build/native/bench/program_bench --benchmark_report_aggregates_only=true
	@cmake --build --preset native -j$$(nproc) --target quenvo minimal_qt painted_timer
	bash bench/qt/run_qt_bench.sh --program build/native/app/quenvo --minimal build/native/bench/qt/minimal_qt \
	  --painted-timer build/native/bench/qt/painted_timer \
	  --wine-program build/win64/app/quenvo.exe
	@for dpi in 96 144; do \
	  bash bench/startup/run_startup_bench.sh --probe build/win64/bench/startup/startup_probe.exe \
	    --minimal build/win64/bench/startup/minimal_window.exe --program build/win64/app/quenvo.exe \
	    --win32-program build/win32/app/quenvo.exe --driver build/win64/tools/win32_driver/win32_driver.exe \
	    --dpi $$dpi || exit 1; \
	done
	node bench/web/bench.mjs --page build/web --minimal bench/web/minimal
	@[ -d bench/web/lighthouse/node_modules/lighthouse ] || \
	  (cd bench/web/lighthouse && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
	CHROME_PATH=/usr/bin/chromium node bench/web/lighthouse/phone_load.mjs --page build/web --minimal bench/web/minimal

# Regenerates the committed pictures and their enlarged renderings; the output is the same on every run.
assets: setup
	@cmake --preset native >/dev/null && cmake --build --preset native -j$$(nproc) --target asset_generator
	build/native/tools/assets/asset_generator ui/assets --previews docs/assets
	@git diff --quiet -- ui/assets && echo "assets: ui/assets unchanged" || echo "assets: ui/assets changed"

# The native Linux program on Qt by default; ARCH=win64 starts the Windows program under wine,
# ARCH=win32 the shipped 32-bit one (emulated on this kind of machine); ARCH=web serves the page
# on 127.0.0.1, port WEB_PORT (8000).
ARCH ?= native
run: setup
	@case "$(ARCH)" in native|win64|win32|web) ;; *) echo "make run: ARCH is native, win64, win32 or web, not '$(ARCH)'" >&2; exit 2 ;; esac
	@if [ "$(ARCH)" = web ]; then $(MAKE) --no-print-directory web; \
	 else cmake --preset $(ARCH) >/dev/null && cmake --build --preset $(ARCH) -j$$(nproc) --target quenvo; fi
	@ARCH=$(ARCH) bash tools/run_program.sh

# The release: dist/quenvo-<version>-win32.zip and -win64.zip, and dist/SHA256SUMS.
dist: setup
	@bash tools/dist.sh

# The Linux package from the release build: dist/quenvo_<version>_amd64.deb. Its files carry the
# commit's time (SOURCE_DATE_EPOCH, as in make dist), so a rebuild of the same commit matches.
deb: setup
	@cmake --preset native >/dev/null && cmake --build --preset native -j$$(nproc) --target quenvo quenvo_icons quenvo_docs
	@cd build/native && SOURCE_DATE_EPOCH=$${SOURCE_DATE_EPOCH:-$$(git log -1 --format=%ct 2>/dev/null || echo 315532800)} \
	  cpack -G DEB -B $(CURDIR)/build/native/package >/dev/null
	@mkdir -p dist && cp build/native/package/quenvo_*_amd64.deb dist/ && ls dist/quenvo_*_amd64.deb

# Builds the release twice, in two folders of different names, and compares the bytes.
dist-check: setup
	@bash tests/dist/check_reproducible.sh

clean:
	rm -rf build/native build/native-asan build/win64 build/win32 build/fuzz build/fuzz-src build/web build/web-build build/web-src \
	  build/wine-run build/wine-template build/wine-template.lock build/dist dist

# --- fuzz: random user sessions against the whole program under libFuzzer ---------------------
# clang compiles literals only to UTF-8, so it builds a copy of the sources (build/fuzz-src) in
# which tools/gbk_literals.py has written every non-ASCII narrow literal as GBK escapes.
# fuzz-smoke runs a minute on a scratch copy of the committed corpus; fuzz runs FUZZ_SECONDS
# (600) and keeps what it finds in build/fuzz/corpus. Findings go to build/fuzz/findings/.
.PHONY: fuzz-build fuzz-smoke fuzz

FUZZ_SRC := build/fuzz-src
FUZZ_DIR := build/fuzz
FUZZ_RUN := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(FUZZ_DIR)/quenvo_session_fuzzer \
  -max_len=400 -timeout=20 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/findings/

fuzz-build: setup $(FUZZ_DIR)/literal_check_gcc
	@/usr/bin/python3 tools/gbk_literals.py . $(FUZZ_SRC) runtime drill ui cmake tests/support tests/fuzz --top-level tests/fuzz/fuzz_build.cmake >/dev/null
	@[ -f $(FUZZ_DIR)/CMakeCache.txt ] || cmake -S $(FUZZ_SRC) -B $(FUZZ_DIR) -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_DIR) -j$$(nproc) > $(FUZZ_DIR)/build.log 2>&1 || { cat $(FUZZ_DIR)/build.log; exit 1; }
	@$(FUZZ_DIR)/quenvo_literal_check > $(FUZZ_DIR)/literals.clang
	@$(FUZZ_DIR)/literal_check_gcc > $(FUZZ_DIR)/literals.gcc
	@cmp -s $(FUZZ_DIR)/literals.clang $(FUZZ_DIR)/literals.gcc || \
	  { diff $(FUZZ_DIR)/literals.gcc $(FUZZ_DIR)/literals.clang; echo "fuzz-build: clang's literals differ from g++'s" >&2; exit 1; }

# The literal check built the way the program is, for the bytes clang's build must match.
$(FUZZ_DIR)/literal_check_gcc: tests/fuzz/literal_check.cpp runtime/values/text.cpp
	@mkdir -p $(FUZZ_DIR)
	@g++ -std=c++20 -fexec-charset=GBK -Wno-multichar -I. -MMD -MP -o $@ tests/fuzz/literal_check.cpp runtime/values/text.cpp
-include $(FUZZ_DIR)/literal_check_gcc.d

fuzz-smoke: fuzz-build
	@rm -rf $(FUZZ_DIR)/smoke-corpus && mkdir -p $(FUZZ_DIR)/smoke-corpus $(FUZZ_DIR)/findings
	@cp tests/fuzz/corpus/* $(FUZZ_DIR)/smoke-corpus/
	$(FUZZ_RUN) -max_total_time=60 $(FUZZ_DIR)/smoke-corpus

fuzz: fuzz-build
	@mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/findings
	$(FUZZ_RUN) -max_total_time=$${FUZZ_SECONDS:-600} $(FUZZ_DIR)/corpus tests/fuzz/corpus
	@rm -rf $(FUZZ_DIR)/corpus.merged && mkdir $(FUZZ_DIR)/corpus.merged
	@$(FUZZ_DIR)/quenvo_session_fuzzer -merge=1 $(FUZZ_DIR)/corpus.merged $(FUZZ_DIR)/corpus 2>/dev/null
	@rm -rf $(FUZZ_DIR)/corpus && mv $(FUZZ_DIR)/corpus.merged $(FUZZ_DIR)/corpus
	@echo "fuzz: $$(ls $(FUZZ_DIR)/corpus | wc -l) inputs in $(FUZZ_DIR)/corpus"

# --- web: the browser program, written to build/web --------------------------------------------
# emcc is clang too, so the web build is made like the fuzz build: from a copy of the sources
# (build/web-src) in which tools/gbk_literals.py has written every non-ASCII narrow literal as GBK
# escapes. The copy is brought up to date on every run, rewriting only the files that changed, and
# the web preset is configured from it; its CMakePresets.json is the copy's. The literal check
# built by emcc, run under node (without its fetch: see cmake/emscripten.cmake), must print what
# g++'s prints.
.PHONY: web

WEB_SRC := build/web-src
WEB_DIR := build/web-build
WEB_PATHS := CMakeLists.txt CMakePresets.json cmake runtime drill ui app tests/web tools/web tests/fuzz/literal_check.cpp \
  tests/platform/gbk_codec_test.cpp tests/support tests/conformance tests/runtime/sequence.h

web: $(FUZZ_DIR)/literal_check_gcc
	@bash cmake/setup.sh web
	@/usr/bin/python3 tools/gbk_literals.py . $(WEB_SRC) $(WEB_PATHS) >/dev/null
	@cmake --preset web -S $(WEB_SRC) -B $(WEB_DIR) >/dev/null
	@cmake --build --preset web -j$$(nproc) --target quenvo_web quenvo_literal_check
	@node --no-experimental-fetch $(WEB_DIR)/quenvo_literal_check.js > $(WEB_DIR)/literals.emcc
	@$(FUZZ_DIR)/literal_check_gcc > $(WEB_DIR)/literals.gcc
	@cmp -s $(WEB_DIR)/literals.emcc $(WEB_DIR)/literals.gcc || \
	  { diff $(WEB_DIR)/literals.gcc $(WEB_DIR)/literals.emcc; echo "web: emcc's literals differ from g++'s" >&2; exit 1; }
