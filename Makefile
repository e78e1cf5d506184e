# The two everyday commands are `make play` and `make test`; both install what is missing first.
PRESET ?= release
ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build/$(PRESET)

.PHONY: play test build install configure setup asan bench fuzz clean format

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@$(BUILD)/app/cubetamer $(ARGS)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

# The game as a desktop program below PREFIX: bin/, share/cubetamer/, the menu entry and icons.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	@$(BUILD)/bench/benchmarks $(ARGS)

# Each libFuzzer target for SECONDS seconds (clang build in build/fuzz).
SECONDS ?= 60
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@bash scripts/fuzz.sh $(SECONDS)

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf build
