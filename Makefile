# Wraps CMake: `make test` installs what is missing, builds and runs every test.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DVDR_WERROR=ON -DVDR_XVFB_TESTS=ON
endif

.PHONY: all deps configure build test demo screenshots install package bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sandbox host with the default story: windowed when a display exists,
# headless otherwise (it prints where the pictures went).
demo: build
	$(BUILD)/stage/bin/virededurerozu-sandbox $(DEMO_ARGS)

# Refreshes the reviewed pictures (tests/sandbox/reviewed/: the story's
# screenshots and the gallery, which CI compares with what it renders) and the
# README's pictures, all made by the sandbox with sandbox/pictures.json. Look
# at the changed pictures before you commit them.
screenshots: build
	bash tests/sandbox/check-pictures.sh $(BUILD)/stage/bin/virededurerozu-sandbox \
	    $(BUILD)/stage/bin/picturecompare sandbox/pictures.json \
	    tests/sandbox/reviewed $(BUILD)/screenshots --refresh
	mkdir -p docs/images
	cp tests/sandbox/reviewed/gallery.png docs/images/gallery.png
	cp tests/sandbox/reviewed/07-version-panel.png docs/images/window-version-panel.png
	cp tests/sandbox/reviewed/05-uploading.png docs/images/window-uploading.png

install: build
	cmake --install $(BUILD) --strip --prefix $(or $(PREFIX),$(CURDIR)/out)

# The Debian packages (docs/packaging.md) in $(BUILD)/packages, built from
# the installed targets alone: no test, benchmark or sanitizer variant.
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target vdr_package_files
	cd $(BUILD) && cpack -G DEB --config CPackConfig.cmake

# Runs every benchmark (built with everything else, never run by ctest);
# BENCH_ARGS reach each of them, for example BENCH_ARGS=--benchmark_filter=Push.
# The push paths against their floors run once more under Qt's own event
# dispatcher instead of GLib's. For figures to keep, measure a Release build:
# make bench BUILD=build-release BUILD_TYPE=Release
bench: build
	@for b in $(BUILD)/bench/bin/bench_*; do echo "== $$(basename $$b)"; $$b $(BENCH_ARGS) || exit 1; done
	@echo "== bench_pushfloors, QT_NO_GLIB=1"; QT_NO_GLIB=1 $(BUILD)/bench/bin/bench_pushfloors $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
