# Two commands do the whole set-up on a fresh Debian machine:
#   make run    installs missing packages (as root), builds, makes build/game/ and starts the game
#   make test   the same set-up, then the whole test suite (AddressSanitizer + UBSan build)
# make bench builds optimised and runs the benchmarks (JSON reports in build/bench/);
# make listen renders the music and effects into build/listen/; make search-players runs
# the seeded search over player data for SEARCH_SECONDS (20 minutes unless told).

# Jobs for builds and ctest: the cores this make may use (taskset, CPU sets, CPU quotas).
ifeq ($(origin JOBS),undefined)
JOBS  := $(shell bash tools/cpu-count.sh)
endif
CMAKE ?= cmake
GEN   := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

REL_DIR  := build/rel
TEST_DIR := build/test
GAME_DIR := $(CURDIR)/build/game

# The player's tree: the program, its libraries, the data tools and the program folder;
# the test programs are built only in the test tree, where they are run.
REL_CONF := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLINDOR_GAME_DIR=$(GAME_DIR) -DPLINDOR_TESTS=OFF
# The test tree: sanitised, with the debug information backtraces need (file, line and
# inlined calls, no local variables), which builds a good quarter faster than full -g.
# For a debugger's view of local variables: make test TEST_DEBUG_INFO=-g
TEST_DEBUG_INFO ?= -g1
TEST_CONF := -DCMAKE_BUILD_TYPE=Debug -DPLINDOR_SANITIZE=ON -DPLINDOR_WERROR=ON -DPLINDOR_TESTS=ON \
  -DPLINDOR_DEBUG_INFO=$(TEST_DEBUG_INFO)

.PHONY: all deps build data run test bench fuzz listen search-players sound-phases walk clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	$(CMAKE) -S . -B $(REL_DIR) $(GEN) $(REL_CONF) >/dev/null
	$(CMAKE) --build $(REL_DIR) -j $(JOBS)

# The program folder's data only (images, sounds, music, fonts, levels, words).
data: deps
	$(CMAKE) -S . -B $(REL_DIR) $(GEN) $(REL_CONF) >/dev/null
	$(CMAKE) --build $(REL_DIR) -j $(JOBS) --target gamefolder

run: build
	cd $(GAME_DIR) && ./plindor

test: deps
	$(CMAKE) -S . -B $(TEST_DIR) $(GEN) $(TEST_CONF) >/dev/null
	$(CMAKE) --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest -j $(JOBS) --output-on-failure --timeout 600

# The long random walk of the whole game (tests/walk), every checked frame drawn afresh
# and compared with its redraw and every text on it judged: WALK_MINUTES game-minutes
# for each of the five difficulties side by side, every WALK_CHECK_EVERY-th frame
# checked, a fault told once of its kind and the walk going on; red when any walk
# met a fault. The walk has a tree of its own, optimised and without the sanitizers
# (asserts kept): the same walk and the same frame checks as in the test tree, about
# eight times faster (11 CPU-seconds a game-minute against 90), so that 30 game-minutes
# of each difficulty take about 20 minutes, even on a busy machine.
# Each walk's account (its faults by kind, the places it reached and the texts each
# rule let pass) goes to build/walk/difficulty-N.txt, the frames of its faults and
# the steps that led there to build/walkopt/screenshots/walk.
WALK_MINUTES ?= 30
WALK_CHECK_EVERY ?= 20
WALK_SEED ?= 7000
WALK_DIR := build/walkopt
WALK_CONF := -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1" -DPLINDOR_WERROR=ON -DPLINDOR_TESTS=ON
WALK_ENV = PLINDOR_GAME_DIR=$(CURDIR)/$(WALK_DIR)/game PLINDOR_SOURCE_DIR=$(CURDIR) \
  PLINDOR_BINARY_DIR=$(CURDIR)/$(WALK_DIR) PLINDOR_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  PLINDOR_WALK_MINUTES=$(WALK_MINUTES) PLINDOR_WALK_CHECK_EVERY=$(WALK_CHECK_EVERY) PLINDOR_WALK_KEEP_GOING=1

walk: deps
	$(CMAKE) -S . -B $(WALK_DIR) $(GEN) $(WALK_CONF) >/dev/null
	$(CMAKE) --build $(WALK_DIR) -j $(JOBS) --target test_walk gamefolder
	@mkdir -p build/walk
	@cd $(WALK_DIR) && pids=""; for d in 0 1 2 3 4; do \
	  $(WALK_ENV) PLINDOR_WALK_DIFFICULTY=$$d PLINDOR_WALK_SEED=$$(($(WALK_SEED) + d)) \
	    tests/test_walk --gtest_filter=RandomWalk.Long > $(CURDIR)/build/walk/difficulty-$$d.txt 2>&1 & \
	  pids="$$pids $$!"; \
	done; failed=0; for p in $$pids; do wait $$p || failed=1; done; \
	cd $(CURDIR) && for d in 0 1 2 3 4; do \
	  sed -n '/^walk seed/,/^\[/p' build/walk/difficulty-$$d.txt | grep -v '^\['; \
	done; \
	if [ $$failed -ne 0 ]; then echo "make walk: faults found, see build/walk/difficulty-N.txt"; exit 1; fi

# Each case runs five times and the console shows the medians, so that one busy spell
# of the machine does not decide a comparison.
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_display_aggregates_only=true

bench: build
	$(CMAKE) --build $(REL_DIR) -j $(JOBS) --target benchmarks
	@mkdir -p build/bench
	@for b in $(REL_DIR)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; n=$$(basename $$b); echo "== $$n"; \
	  "$$b" $(BENCH_FLAGS) --benchmark_out=build/bench/$$n.json --benchmark_out_format=json || exit 1; \
	done

# Renders the music and every sound effect into build/listen/ for listening, with their
# loudness as stored and as heard at the game's default volumes (loudness.txt).
listen: build
	$(CMAKE) --build $(REL_DIR) --target listen

# Builds every libFuzzer target with clang and runs each for FUZZ_SECONDS on its corpus
# (new inputs go to build/fuzz/found/<name>, the committed corpus is only read).
FUZZ_SECONDS ?= 60
fuzz: deps
	$(CMAKE) -S . -B build/fuzz $(GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPLINDOR_FUZZ=ON >/dev/null
	$(CMAKE) --build build/fuzz -j $(JOBS) --target fuzzers
	bash tools/run-fuzzers.sh $(FUZZ_SECONDS)

# The seeded search over player data (test_playersearch) run long: new seeds for
# SEARCH_SECONDS after the fixed ones; a failure prints its seed and steps.
SEARCH_SECONDS ?= 1200
search-players: deps
	$(CMAKE) -S . -B $(TEST_DIR) $(GEN) $(TEST_CONF) >/dev/null
	$(CMAKE) --build $(TEST_DIR) -j $(JOBS) --target test_playersearch
	@mkdir -p build/search
	cd $(TEST_DIR) && PLINDOR_SEARCH_SECONDS=$(SEARCH_SECONDS) ctest -R '^playersearch$$' -V --timeout $$(( $(SEARCH_SECONDS) + 600 )) \
	  > $(CURDIR)/build/search/players.txt 2>&1; rc=$$?; \
	  grep -h -E "SEARCH|seed|FAILED|Passed|Failed" $(CURDIR)/build/search/players.txt | tail -20; exit $$rc

# The busy levels' mix (tests/sounds, sounds_busy_*) with their music played later by
# each of SOUND_PHASES_MS, so that the tunes meet the typist's keys in other phases:
# the limiter's depth holds at any phase, not by the luck of one. A report for each
# delay goes to build/phases/; red when any row fails at any delay.
SOUND_PHASES_MS ?= 0 10 20 30 40
sound-phases: deps
	$(CMAKE) -S . -B $(TEST_DIR) $(GEN) $(TEST_CONF) >/dev/null
	$(CMAKE) --build $(TEST_DIR) -j $(JOBS) --target test_sounds
	@mkdir -p build/phases
	@rc=0; for ms in $(SOUND_PHASES_MS); do \
	  (cd $(TEST_DIR) && PLINDOR_MUSIC_DELAY_MS=$$ms ctest -R '^sounds_busy_' -j $(JOBS) -V --timeout 600) \
	    > $(CURDIR)/build/phases/delay-$$ms.txt 2>&1 || rc=1; \
	  echo "== music $$ms ms later"; grep -h -E "limiter at most|tests passed|Failed  " $(CURDIR)/build/phases/delay-$$ms.txt \
	    | sed 's/^[0-9]*: //'; \
	done; exit $$rc

clean:
	rm -rf build
