# Two commands a user needs:
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test
# Everything else here is a step of those two.

JOBS    ?= $(shell nproc)
BUILD   ?= build
ASAN    ?= build-asan
TSAN    ?= build-tsan
RUNDIR  ?= run
FUZZ    ?= build-fuzz
# The whole fuzzing time of `make test`, shared evenly by the fuzz targets.
FUZZ_SECONDS ?= 120

.PHONY: run test deps build build-asan build-tsan test-main test-asan test-tsan test-fuzz clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_WERROR=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN)/build.ninja: | deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVEX_SANITIZE=ON -DHALVEX_WERROR=ON

build-asan: deps $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)

# ThreadSanitizer over the command-line tool, whose batch draws on several
# threads: the tool and its tests only.
$(TSAN)/build.ninja: | deps
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_TSAN=ON -DHALVEX_BENCH=OFF \
	    -DHALVEX_WERROR=ON

build-tsan: deps $(TSAN)/build.ninja
	cmake --build $(TSAN) -j $(JOBS) --target halvex-barcode cli_tests

# The program and the help page it opens, nothing else.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target HalvexBarcode
	@bash scripts/run.sh $(BUILD) $(RUNDIR)

# The tests see only the programs of deps/test-tools.txt on their PATH;
# a missing one stops the run here, before any test starts.
TEST_PATH = $(CURDIR)/$(BUILD)/test-path
CTEST     = $(shell command -v ctest)

$(TEST_PATH): deps/test-tools.txt deps/debian-packages.txt scripts/test-tools.sh | deps
	@bash scripts/test-tools.sh $@

test-main: build $(TEST_PATH)
	cd $(BUILD) && PATH=$(TEST_PATH) QT_QPA_PLATFORM=offscreen $(CTEST) --output-on-failure -j $(JOBS)

# halvex-barcode keeps its GUI side to the end once it draws text, so the
# run meets fontconfig's one-time set-up as the fuzzers do: their
# suppression of it holds for every test (the end-to-end ones take their own).
test-asan: build-asan $(TEST_PATH)
	cd $(ASAN) && PATH=$(TEST_PATH) QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp:print_suppressions=0 \
	    $(CTEST) --output-on-failure -j $(JOBS) -LE no-asan

# halt_on_error: the first race ends the program with a report and a
# non-zero exit, which fails the test that started it.
test-tsan: build-tsan $(TEST_PATH)
	cd $(TSAN) && PATH=$(TEST_PATH) QT_QPA_PLATFORM=offscreen \
	    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/cli/tsan.supp \
	    $(CTEST) --output-on-failure -j $(JOBS) -L cli

# libFuzzer, the targets sharing FUZZ_SECONDS evenly, under ASan+UBSan; a crash, a
# sanitizer report, a broken invariant, a slow input or an allocation out of
# proportion to the input fails the target.  New inputs go to
# $(FUZZ)/corpus, findings to $(FUZZ)/findings; the seeds in
# tests/fuzz/corpus are only read.
FUZZ_TARGETS = fuzz_engine fuzz_settings fuzz_language_file fuzz_print_preview fuzz_templates \
               fuzz_calibration fuzz_csv fuzz_gs1 fuzz_gs1_digital_link fuzz_matrix fuzz_design
FUZZ_EACH    = $(shell echo $$(( $(FUZZ_SECONDS) / $(words $(FUZZ_TARGETS)) )))
FUZZ_LIMITS  = -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256

$(FUZZ)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DHALVEX_FUZZ=ON -DHALVEX_BENCH=OFF -DHALVEX_WERROR=ON

test-fuzz: deps $(FUZZ)/build.ninja
	cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do \
	    seeds=tests/fuzz/corpus/$${t#fuzz_}; \
	    mkdir -p $(FUZZ)/corpus/$$t $(FUZZ)/findings && \
	    echo "fuzzing $$t for $(FUZZ_EACH) s" && \
	    QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp:print_suppressions=0 \
	    $(FUZZ)/tests/fuzz/$$t -max_total_time=$(FUZZ_EACH) $(FUZZ_LIMITS) -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ)/findings/$$t- $(FUZZ)/corpus/$$t $$seeds || exit 1; \
	done

test: test-main test-asan test-tsan test-fuzz

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ)
