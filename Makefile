# Two commands set everything up on a Debian machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
PREFIX ?= /usr/local
DESTDIR ?=
# The inner builds print their own progress; directory lines would only add noise.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build quiet-build run test install deb bench profile trace video contact-sheet flash-report sanitize fuzz web serve-web test-web clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The same build with one progress line, for run and test; the log is kept in
# $(BUILD)/build.log and shown if the build fails.
quiet-build: configure
	@bash scripts/quiet-build.sh $(BUILD) $(JOBS)

run: quiet-build
	@bash scripts/run.sh $(BUILD)

# ctest says only "Skipped"; the script after it gives each skipped test's reason.
test: quiet-build
	@status=0; (cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit Testing/results.xml) || status=$$?; \
	  bash scripts/skipped-tests.sh $(BUILD); exit $$status

# The program and its content under PREFIX (bin/, share/quellbright/, the menu entry, the
# icon and the manual page), staged under DESTDIR when it is given.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package of the same files: $(BUILD)/quellbright_VERSION_amd64.deb.
deb: build
	@cd $(BUILD) && cpack -G DEB

# Every benchmark in one run: one table on stdout, the frame-time chart in docs/perf.png.
bench: build
	@bash bench/run_bench.sh $(BUILD) docs/perf.png

# One frame's draws, one table row each, with their fragments and times: make profile T=157.
T ?= 90
profile: build
	@cd $(BUILD) && ./quellbright -profile:$(T) -automation

# The GL calls of the frame at T s (loading and the show's first frame before it) under the
# window system, into $(BUILD)/quellbright-$(T).trace with that frame's still beside it, to
# replay on any GPU with glretrace: docs/gpu.md.
trace: build
	@bash scripts/trace.sh record $(BUILD) $(T) $(BUILD)/quellbright-$(T).trace

# The whole show as a video, or the stretch FROM..TO (seconds), rendered by several
# processes at once as fast as the machine can (no display needed); scripts/video.sh says
# how, and how to spread it over machines. AA=2, 4 or 8 draws it with that many samples a
# pixel (-antialias); CALM=1 limits its flashes (-calm).
FROM ?= 0
TO ?= 271
AA ?=
CALM ?=
VIDEO ?= $(BUILD)/$(if $(filter 0-271,$(FROM)-$(TO)),quellbright,quellbright-$(FROM)-$(TO)).mp4
# JOBS is the build's and the video's: one that is not a count is refused before either.
ifneq ($(filter video,$(MAKECMDGOALS)),)
ifeq ($(shell echo '$(JOBS)' | grep -Ex '[1-9][0-9]*'),)
$(error JOBS=$(JOBS): not a whole number above 0)
endif
endif
video: build
	@bash scripts/video.sh $(BUILD)/quellbright $(VIDEO) $(FROM) $(TO) -- $(if $(AA),-antialias:$(AA)) \
	  $(if $(CALM),-calm)

# A still every two seconds of the show, labelled, on one sheet: docs/contact-sheet.png.
contact-sheet: build
	@bash tools/contact_sheet.sh $(BUILD) docs/contact-sheet.png

# The whole show judged by the three-flash rule, as made and under -calm: docs/flashes.md
# (the failing seconds, their scenes and flash rates) and docs/flashes.png. FLASH_SIZE=WxH
# sets the capture's size (default 256x192).
flash-report: build
	@bash tools/flashes/flash_report.sh $(BUILD) docs

# The program and the tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer: every test, then the whole show on 0.1 s frames; any report fails.
sanitize:
	@bash scripts/ci-sanitize.sh $(ASAN_BUILD)

# Every libFuzzer target for FUZZ_SECONDS (CI runs them for 20 s each).
fuzz:
	@bash scripts/ci-fuzz.sh $(FUZZ_SECONDS) $(FUZZ_BUILD)

# The show for web browsers (WebAssembly and WebGL 2) in $(WEB_BUILD), carrying the
# content the native build generates; its libraries are built once from Debian's sources.
web: build
	@bash scripts/install-deps.sh web
	@bash scripts/build-web.sh $(BUILD) $(WEB_BUILD)

# Serves the browser build on this machine (127.0.0.1 only) and prints its address.
serve-web: web
	@bash scripts/serve-web.sh $(WEB_BUILD) $(WEB_PORT)

# The browser build in headless Chromium: each scene's still against the native one, the
# music heard, the page ending by itself.
test-web: web
	@bash scripts/test-web.sh $(WEB_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
