# quenvo: set up, build, test, benchmark. Every target runs the idempotent set-up first.
.PHONY: all setup build test bench run assets clean

BUILD_PRESETS := native-asan win64 win32

all: build

setup:
	@bash cmake/setup.sh

build: setup
	@for preset in $(BUILD_PRESETS); do \
	  cmake --preset $$preset >/dev/null && cmake --build --preset $$preset -j$$(nproc) || exit 1; \
	done

test: build
	ctest --preset native-asan -j$$(nproc)
	ctest --preset win64

bench: setup
	@cmake --preset native >/dev/null && cmake --build --preset native -j$$(nproc) --target drill_bench program_bench
	build/native/bench/drill_bench --benchmark_report_aggregates_only=true
	build/native/bench/program_bench --benchmark_report_aggregates_only=true

# Regenerates the committed pictures and their enlarged renderings; the output is the same on every run.
assets: setup
	@cmake --preset native >/dev/null && cmake --build --preset native -j$$(nproc) --target asset_generator
	build/native/tools/assets/asset_generator ui/assets --previews docs/assets
	@git diff --quiet -- ui/assets && echo "assets: ui/assets unchanged" || echo "assets: ui/assets changed"

run: setup
	@echo "quenvo cannot open windows yet: the window layer is not built, so there is no program to start." >&2
	@exit 1

clean:
	rm -rf build/native build/native-asan build/win64 build/win32
