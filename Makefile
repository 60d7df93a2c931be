# Thin wrapper over CMake: `make run` builds and starts tallymar, `make test`
# builds and runs every test, `make bench` prints the benchmark figures,
# `make package` builds the Debian package.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench chart soak package clean

all: build

# Installs what the build needs when it is missing (as root, with apt-get).
deps:
	@sh tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Runs in a folder of its own, $(BUILD)/run, so loan.sch and loan.prf land there and
# not in the checkout; a relative profile name in ARGS is taken from that folder.
run: build
	mkdir -p $(BUILD)/run
	cd $(BUILD)/run && $(abspath $(BUILD))/tallymar $(ARGS)

test: build
	@bash tools/run-tests.sh $(BUILD) $(JOBS)

bench: build
	sh bench/run.sh $(BUILD)

# The Debian package of what the install rules install: $(BUILD)/tallymar_2.4c3-1_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# The SVG picture the README shows, from the program as built.
chart: build
	sh doc/make_chart.sh $(BUILD)/tallymar doc/schedule_chart.svg

# The random-key soak of both programs at length; SOAK_SEED picks other keys.
SOAK_KEYS ?= 200000
soak: build
	TALLYMAR_SOAK_KEYS=$(SOAK_KEYS) $(if $(SOAK_SEED),TALLYMAR_SOAK_SEED=$(SOAK_SEED)) \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 7200 -R 'e2e_soak\.random_keys'

clean:
	rm -rf $(BUILD)
