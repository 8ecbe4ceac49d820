# The two commands a newcomer needs: `make run` and `make test`.
# Everything else here is a thin wrapper over the CMake presets.
.PHONY: run test build deps format format-check sanitize cross noterminfo i386 libcxx fuzz-pass
.PHONY: exhaustive fuzz bench package screenshot web serve web-test web-screenshot
.PHONY: windows windows-test reproducible golden audit

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# No "Entering directory" lines from this make's own recursion or from the builds' makes.
MAKEFLAGS += --no-print-directory
# Every build and package is dated by the last commit (the compilers, the linkers, CPack and the
# zips read it): two builds of one commit are then alike byte for byte.
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell bash -c 'source scripts/package-common.sh && echo $$SOURCE_DATE_EPOCH')
endif
export SOURCE_DATE_EPOCH
CMAKE_FLAGS ?= $(if $(CI),-DGEOTIME_WERROR=ON,)

# The program alone, with nothing but a compiler, CMake and make: a build/ not yet configured (or
# whose configure failed) is configured without tests, benchmarks or tools (make test and make
# bench add them to the same folder), and only the program is built. The build's own output is
# shown only when it fails or warns.
run:
	@test -f build/Makefile || cmake --preset program $(CMAKE_FLAGS) >/dev/null
	@echo "Building build/geotime1"
	@cmake --build build --target geotime1 -j $(JOBS) -- --no-print-directory \
	    >build/make-run.log 2>&1 || { cat build/make-run.log; exit 1; }
	@sed '/^\[ *[0-9]*%\] /d' build/make-run.log
	@./build/geotime1

build:
	cmake --preset release $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset release -j $(JOBS)

# Each step one line, its output in build/logs/STEP.log and shown when it fails (scripts/step.sh);
# the last line counts the steps and times them all. The manual page's step fails on any warning.
test:
	@bash scripts/step.sh --start
	@bash scripts/step.sh deps $(MAKE) deps
	@bash scripts/step.sh format-check $(MAKE) format-check
	@bash scripts/step.sh build $(MAKE) build
	@bash scripts/step.sh includes bash scripts/check-includes.sh
	@bash scripts/step.sh includes-self-test bash scripts/check-includes-test.sh
	@bash scripts/step.sh configure-check bash scripts/run-configure-check.sh
	@bash scripts/step.sh ctest ctest --preset release -j $(JOBS)
	@bash scripts/step.sh manual-page bash -c \
	    'w=$$(groff -man -Tutf8 -ww -z doc/geotime1.1 2>&1); echo "$$w"; [ -z "$$w" ]'
	@bash scripts/step.sh package-check bash scripts/package-check.sh
	@bash scripts/step.sh sanitize $(MAKE) sanitize
	@bash scripts/step.sh cross $(MAKE) cross
	@bash scripts/step.sh noterminfo $(MAKE) noterminfo
	@bash scripts/step.sh i386 $(MAKE) i386
	@bash scripts/step.sh libcxx $(MAKE) libcxx
	@bash scripts/step.sh fuzz-pass $(MAKE) fuzz-pass
	@bash scripts/step.sh web-test $(MAKE) web-test
	@bash scripts/step.sh windows-test $(MAKE) windows-test
	@bash scripts/step.sh reproducible $(MAKE) reproducible
	@bash scripts/step.sh --summary

deps:
	bash scripts/install-test-deps.sh

# The golden transcripts (tests/golden), the expected screens (tests/data/screens), the README's
# picture, the icon and the documents' examples written again from the program, to be read as a
# diff: a change of what the program shows is then one change of the product and one
# `make golden`.
golden: build
	bash scripts/update-golden.sh

# Without -Werror: g++ 12 gives false warnings (restrict, maybe-uninitialized) in the standard
# library's inlined code once the sanitizers instrument it. The release build keeps -Werror.
sanitize:
	cmake --preset sanitize -DGEOTIME_WERROR=OFF >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

cross:
	bash scripts/cross-check.sh

# Where terminfo is missing the program uses its built-in table of terminals: that build must
# give the same transcripts.
noterminfo:
	cmake --preset noterminfo $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset noterminfo -j $(JOBS) --target geotime1
	bash tests/scripts/pipe_transcripts_test.sh build-noterminfo/geotime1 .

# 32-bit x86 (static, run directly), then clang++ with libc++: the program, the unit tests and
# the golden transcripts, with GoogleTest built by the same toolchain.
i386:
	cmake --preset i386 $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset i386 -j $(JOBS)
	ctest --preset i386 -j $(JOBS)

libcxx:
	cmake --preset libcxx $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset libcxx -j $(JOBS)
	ctest --preset libcxx -j $(JOBS)

# A few seconds of every fuzz target.
fuzz-pass:
	bash scripts/fuzz-pass.sh

# The Windows console program, cross-built with MinGW-w64: build-windows/geotime1.exe. A
# build-windows/ not yet configured is configured for the program alone (no GoogleTest needed).
windows:
	test -f build-windows/Makefile || cmake --preset windows $(CMAKE_FLAGS) >/dev/null
	cmake --build build-windows -j $(JOBS) --target geotime1

# Its tests under wine, against the native build too.
windows-test: build
	bash scripts/windows-test.sh

exhaustive: build
	ctest --test-dir build -L exhaustive --output-on-failure

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@echo "campaign: build-fuzz/fuzz/console_input_fuzz -max_len=512 CORPUS (see scripts/fuzz-pass.sh)"

bench: build
	./build/bench/geotime1-bench

format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

format-check:
	git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

package: build web
	bash scripts/package-deb.sh
	bash scripts/package-web.sh
	bash scripts/package-windows.sh

# The three packages built again from a copy of the sources in another folder: each must equal
# the first byte for byte.
reproducible: build web
	JOBS=$(JOBS) bash scripts/reproducible-check.sh

# The README's picture of the screen after a typical run, drawn from the pseudo-terminal, and
# the icon of the page and the desktop entry, drawn from the same screen.
screenshot: build
	./build/tools/screen_svg ./build/geotime1 doc/screen.svg
	./build/tools/screen_svg --icon ./build/geotime1 doc/icon.svg

# The same program in a browser tab (build-web/site/) and under node (build-web/geotime1-pipe.js).
web:
	JOBS=$(JOBS) bash scripts/web-build.sh

serve: web
	bash scripts/web-serve.sh

# The pipe program under node and the page in headless Chromium and Firefox, against the native
# program, with the zip's page from disk.
web-test: build web
	bash scripts/web-test.sh

# Lighthouse on its desktop and mobile presets and axe-core on the page, served compressed, in
# Debian's Chromium: one table of scores and metrics. A benchmark, not a test: outside make test.
audit: web
	@[ -d platform/web/node_modules/lighthouse ] || (cd platform/web && npm ci --no-audit --no-fund)
	CHROME_PATH=/usr/bin/chromium node bench/page_audit.js build-web/site

# The README's picture of the page, with the text of its rows beside it (doc/web.txt), which the
# docs test compares with the expected screen.
web-screenshot: web
	node tests/web/page_picture.js build-web/site doc/web.png
