# The two commands of the README, `make run` and `make test`, and the sanitized test run.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build run test test-asan fuzz clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/envlabels

# After ctest in the build folder $(1): one line saying how many tests, and rows of tests'
# tables, the test programs skipped and why, each reason once with its count, or that none were.
# Each program writes what it skipped to tests/skipped/<program>.txt, one a line as
# "reason<TAB>Suite.Test" (a row: "reason<TAB>Suite.Test [row]"); the folder is emptied before
# each run. ctest's exit status is kept.
SKIP_SUMMARY = cat $(1)/tests/skipped/*.txt 2>/dev/null | awk -F '\t' \
  '{ if (!($$1 in n)) order[++k] = $$1; n[$$1]++; total++; if ($$2 ~ / \[/) rows++ } \
   END { if (!total) { print "No test was skipped."; exit } \
         tests = total - rows; \
         line = tests ? tests (tests == 1 ? " test" : " tests") : ""; \
         if (rows) line = line (tests ? " and " : "") rows (rows == 1 ? " table row" : " table rows"); \
         line = line (total == 1 ? " was" : " were") " skipped:"; \
         for (i = 1; i <= k; i++) \
           line = line (i > 1 ? ";" : "") " " n[order[i]] " because \"" order[i] "\""; \
         print line " (which ones: $(1)/tests/skipped/)" }'

test: build
	@rm -rf $(BUILD)/tests/skipped
	@(cd $(BUILD) && ctest --output-on-failure -j $(JOBS)); status=$$?; \
	  $(call SKIP_SUMMARY,$(BUILD)); exit $$status

# The whole test suite again, built with AddressSanitizer (leaks included) and UBSan in a
# folder of its own, at -O1 with line tables only to keep it quick: any fault a sanitizer finds fails its test.
ASAN_BUILD ?= build-asan
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DENVLABELS_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@rm -rf $(ASAN_BUILD)/tests/skipped
	@(cd $(ASAN_BUILD) && $(ASAN_ENV) ctest --output-on-failure -j $(JOBS)); status=$$?; \
	  $(call SKIP_SUMMARY,$(ASAN_BUILD)); exit $$status

# libFuzzer targets for the file readers (not part of `make test`), with AddressSanitizer and
# UBSan in build-fuzz/; `make fuzz FUZZ_PLAIN=1` builds them without sanitizers, faster, in
# build-fuzz-plain/.
FUZZ_PLAIN ?=
FUZZ_SANITIZERS = $(if $(FUZZ_PLAIN),,address,undefined)
FUZZ_BUILD ?= $(if $(FUZZ_PLAIN),build-fuzz-plain,build-fuzz)
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DENVLABELS_TESTS=OFF -DENVLABELS_FUZZ=ON \
	    -DENVLABELS_FUZZ_SANITIZERS="$(FUZZ_SANITIZERS)" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-fuzz-plain
