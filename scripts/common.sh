# Shared by the scripts in this folder: build folder, configure and build steps.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build_dir="${VELMORA_BUILD_DIR:-$root/build}"

# Compiler jobs for a build: CMAKE_BUILD_PARALLEL_LEVEL when it is set; otherwise one per core,
# but no more than the available memory holds at about 1 GB per job (a compiler of the larger
# sources takes some 700 MB). A setting that is not a positive number is refused rather than
# handed to the build tool.
velmora_build_jobs() {
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    if ! [[ "$CMAKE_BUILD_PARALLEL_LEVEL" =~ ^0*[1-9][0-9]*$ ]]; then
      echo "CMAKE_BUILD_PARALLEL_LEVEL is \"$CMAKE_BUILD_PARALLEL_LEVEL\": it must be a positive number of build jobs (or unset, for one per core)" >&2
      return 1
    fi
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
    return
  fi
  velmora_jobs_by_memory 1048576
}

# One job per core, but no more than the available memory holds at $1 kB per job (at least one).
# VELMORA_MEMINFO names another meminfo file, for the script tests.
velmora_jobs_by_memory() {
  local per_job_kb=$1 jobs available_kb by_memory
  jobs=$(nproc)
  available_kb=$(awk '/^MemAvailable:/ { print $2 }' "${VELMORA_MEMINFO:-/proc/meminfo}" 2>/dev/null || true)
  if [ -n "$available_kb" ]; then
    by_memory=$((available_kb / per_job_kb))
    [ "$by_memory" -ge 1 ] || by_memory=1
    [ "$by_memory" -ge "$jobs" ] || jobs=$by_memory
  fi
  echo "$jobs"
}

# Links at once: no more than a third of the machine's memory holds at $VELMORA_LINK_KB each
# (default 4 GB; the linker of the sanitized whole-game test program, with its debugging data,
# takes some 7 GB, the others' 1 to 3): the phases beside a build (the suite, the one-process
# runs, the online pairs) hold the rest. Where the objects come from the compiler cache the links
# come at once, and unbounded they took the machine's last memory.
velmora_link_jobs() {
  local per_link_kb="${VELMORA_LINK_KB:-4194304}" total_kb links
  total_kb=$(awk '/^MemTotal:/ { print $2 }' "${VELMORA_MEMINFO:-/proc/meminfo}" 2>/dev/null || true)
  links=$(nproc)
  if [ -n "$total_kb" ]; then
    links=$((total_kb / 3 / per_link_kb))
    [ "$links" -ge 1 ] || links=1
  fi
  echo "$links"
}

velmora_build() {
  local jobs
  jobs=$(velmora_build_jobs) || exit 1
  "$here/setup"
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_JOB_POOLS=link=$(velmora_link_jobs)" -DCMAKE_JOB_POOL_LINK=link "$@" >/dev/null
  cmake --build "$build_dir" --parallel "$jobs"
}

# Makes the reach census's folder when it is missing and sees that a file can be written in it;
# prints why not and fails otherwise.
velmora_reach_folder() {
  local dir=$1 probe
  mkdir -p -- "$dir" 2>/dev/null || { echo "the folder cannot be made"; return 1; }
  probe=$(mktemp -p "$dir" .reach-probe.XXXXXX 2>/dev/null) || { echo "the folder cannot be written"; return 1; }
  rm -f -- "$probe"
}

# Per section, how many of its registered routines the reach files of a folder name as reached
# (the union over every reached-*.tsv there), and in all.
velmora_reach_report() {
  local dir=$1
  if [ ! -f "$dir/registered.tsv" ] || ! compgen -G "$dir/reached-*.tsv" >/dev/null; then
    echo "reach: no run wrote its routines into $dir"
    return 1
  fi
  awk -F '\t' '
    FNR == 1 { file++ }
    file == 1 { registered[$1]++; all++; next }
    !(($1 FS $2) in seen) { seen[$1 FS $2] = 1; reached[$1]++; total++ }
    END {
      for (s = 0; s < 256; s++) if (s in registered)
        printf "reach: section %d: %d of %d routines reached (%.1f%%)\n", s, reached[s], registered[s], 100 * reached[s] / registered[s]
      printf "reach: all sections: %d of %d routines reached (%.1f%%) in %d runs\n", total, all, (all ? 100 * total / all : 0), ARGC - 2
    }' "$dir/registered.tsv" "$dir"/reached-*.tsv
}

# Starts a virtual X server when no display is present, so window tests have one.
velmora_start_display() {
  if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    local n=99
    while [ -e "/tmp/.X${n}-lock" ]; do n=$((n + 1)); done
    # Many window tests run at once, each with several connections: more than the default 256 clients.
    # -noreset: by default the server resets whenever its last client leaves, and refuses
    # connections while it does; SDL then found no X display and fell back to its off-screen
    # driver (a window test or the program's child failed now and then).
    Xvfb ":$n" -screen 0 2560x1440x24 -nolisten tcp -noreset -maxclients 2048 >/dev/null 2>&1 &
    velmora_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    trap 'kill "$velmora_xvfb_pid" 2>/dev/null || true' EXIT
  fi
}

# Vulkan on Mesa's software driver with validation on.
velmora_software_vulkan() {
  local icd
  icd=$(ls /usr/share/vulkan/icd.d/lvp_icd.*.json 2>/dev/null | head -n 1 || true)
  [ -n "$icd" ] && export VK_DRIVER_FILES="$icd" VK_ICD_FILENAMES="$icd"
  export VK_INSTANCE_LAYERS="${VK_INSTANCE_LAYERS:-VK_LAYER_KHRONOS_validation}"
}

# Builds with the given sanitizer option (no benchmarks) in $build_dir.
velmora_sanitized_build() {
  velmora_build "$1" -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=OFF
}

# Runs the tests of the sanitizer build in $build_dir; arguments go to ctest. The leak check's
# exit-time tracer can itself fault while the software Vulkan driver's threads wind down ("Tracer
# caught signal 11" after a passing test): such a test runs once more, and one that fails again
# fails the suite. Any other failure fails it at once, with nothing run again. The middle of a long
# output is left out, so its end, where the tracer reports, stays in the log that is read.
# A sanitized whole-game test holds some 1.2 GB at its peak, and they lie side by side in the
# suite's order: no more run at once than the available memory holds at 1.25 GB each, or the
# machine stalls in reclaim and tests run into their time limit.
velmora_sanitized_suite() {
  local status=0
  (cd "$build_dir" && ctest --output-on-failure --parallel "$(velmora_jobs_by_memory 1310720)" --timeout 900 --test-output-truncation middle "$@") ||
    status=$?
  [ "$status" -eq 0 ] && return 0
  local failed="$build_dir/Testing/Temporary/LastTestsFailed.log" others
  if [ ! -s "$failed" ]; then
    echo "sanitized suite: ctest failed (status $status) with no failed test listed" >&2
    return "$status"
  fi
  others=$(comm -23 <(cut -d: -f2- "$failed" | sort) <(velmora_tracer_faults "$build_dir/Testing/Temporary/LastTest.log" | sort))
  if [ -n "$others" ]; then
    echo "sanitized suite: failed, not at the leak tracer's exit (nothing is run again):" >&2
    printf '%s\n' "$others" | sed 's/^/  /' >&2
    return "$status"
  fi
  echo "sanitized suite: the leak tracer faulted at exit after passing tests; those tests run once more:"
  cut -d: -f2- "$failed" | sed 's/^/  /'
  (cd "$build_dir" && ctest --output-on-failure --timeout 900 --test-output-truncation middle --rerun-failed)
}

# The tests in a ctest log whose output shows every test passing and then the leak tracer's fault.
velmora_tracer_faults() {
  awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); output = 0; next }
    /^Output:$/ { output = 1; tracer = 0; passed = 0; failed = 0; next }
    /^<end of output>$/ { if (output && tracer && passed && !failed) print name; output = 0; next }
    output && /Tracer caught signal/ { tracer = 1 }
    output && /^\[  PASSED  \] / { passed = 1 }
    output && /^\[  FAILED  \] / { failed = 1 }
  ' "$1" 2>/dev/null || true
}

# The threaded parts under ThreadSanitizer: each test program runs its tests $1 times in one
# process, in a new order each time, so state one test leaves behind meets the others.
velmora_tsan_tests() {
  local repeat="$1"
  build_dir="${VELMORA_TSAN_BUILD_DIR:-$root/build-tsan}"
  velmora_build -DVELMORA_TSAN=ON -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=OFF
  local t="$build_dir/tests"
  local runs=(
    "$t/ext/HarborRuntime/solstice/solstice_tests"
    "$t/src/velmora_shell_tests --gtest_filter=NetSession.*:NetLan.*:NetReachability.*:Lockstep.*:LockstepPair.*:ScriptedServer.*:AudioDisk.*"
    "$t/ext/HarborRuntime/librecomp/librecomp_tests --gtest_filter=OsAdapters.*:RspTaskRunner.*"
    "$t/ext/HarborRuntime/Transmute/transmute_tests --gtest_filter=MipsDecoder.*"
    "$t/rhi/strata_tests"
    "$t/renderer/tessera_tests --gtest_filter=PackLoadingTest.*:StreamingTest.*:EditorDialogs.*:GameEditorDialogs.*"
  )
  local run
  for run in "${runs[@]}"; do
    echo "tsan: $run"
    # shellcheck disable=SC2086 # each entry is a program and its arguments
    $run --gtest_shuffle --gtest_repeat="$repeat" --gtest_brief=1
  done
}

# Every test program of $build_dir with all its tests in one process, in shuffled order, twice:
# state one test leaves behind (a registration, a callback, a window) meets the others, as a
# second start of the program in one process meets the first one's. The programs run side by
# side, each with its log in $build_dir/one-process/; a failing program's log is printed. A
# program whose tests take more than $VELMORA_ONE_PROCESS_SHARD_SECONDS (default 40) runs as
# shards of about that time, side by side, each all its share in one process, shuffled, twice:
# one process of the largest took some 25 minutes on one core while the others idled. The time
# is what the suite's ctest last measured of each test (run before this phase in the same
# folder); with nothing measured a program of more than $VELMORA_ONE_PROCESS_SHARD_TESTS tests
# (default 300) runs in gtest's shards of about that many.
# The shell program's whole online matches run once here, not twice: they take minutes each (on
# a loaded machine 250, 160, 150, 140 and 40 s, against some 105 s for the program's other 200
# tests together), and run again in the online phase. Each runs in a process of its own with a
# share of the program's other tests, shuffled, so it still meets what they leave behind; the
# other tests run twice besides, in shards sized by their time. The online tests that start
# two programs take one lock across processes (one run of programs at a time), so the matches and
# the lockstep runs follow each other whatever the shards: the lockstep runs stay out of the
# matches' shares, which would run them a third time on that lock. Without measured times the
# shell program's other tests run in two shards.
declare -A velmora_one_process_shards=([velmora_shell_tests]=2)
declare -A velmora_one_process_once=([velmora_shell_tests]='OnlineWholeMatch.*:Leaves/OnlineWholeMatchLeft.*')
declare -A velmora_one_process_not_shared=([velmora_shell_tests]='OnlineLockstep.*:NeverItsFirstInput/*')

# The full names of a program's tests (its arguments after the program: a filter), one a line.
velmora_list_tests() {
  "$@" --gtest_list_tests 2>/dev/null | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}

# velmora_time_shards DIR SECONDS PROGRAM [FILTER...]: splits the program's tests into shards of
# about SECONDS each (a pass run twice), by ctest's last measured time of each test
# ($build_dir/Testing/Temporary/CTestCostData.txt: name, runs, mean seconds); a test it has not
# measured counts as the mean of the program's measured ones. The longest go first, each to the
# shard with the least time so far. Writes DIR/shard.N, a gtest flag file naming shard N's tests,
# and prints the shard count; prints nothing when none of the program's tests was measured.
velmora_time_shards() {
  local dir="$1" seconds="$2"
  shift 2
  local costs="$build_dir/Testing/Temporary/CTestCostData.txt"
  [ -s "$costs" ] || return 0
  rm -rf "$dir" && mkdir -p "$dir"
  velmora_list_tests "$@" |
    awk 'NR == FNR { if (NF == 3 && $3 + 0 > 0) cost[$1] = $3 + 0; next }
         { name[++n] = $1; if ($1 in cost) { known += cost[$1]; measured++ } }
         END { if (measured == 0) exit
               for (i = 1; i <= n; i++) printf "%.6f %s\n", (name[i] in cost) ? cost[name[i]] : known / measured, name[i] }' \
      "$costs" - |
    sort -k1,1gr -k2,2 |
    awk -v dir="$dir" -v seconds="$seconds" '
      { c[NR] = $1; t[NR] = $2; total += $1 }
      END { if (NR == 0) exit
            shards = int((2 * total + seconds - 1) / seconds); if (shards < 1) shards = 1; if (shards > NR) shards = NR
            for (i = 1; i <= NR; i++) {
              best = 0; for (s = 1; s < shards; s++) if (load[s] < load[best]) best = s
              load[best] += c[i]; list[best] = list[best] (list[best] == "" ? "" : ":") t[i]
            }
            for (s = 0; s < shards; s++) print "--gtest_filter=" list[s] > (dir "/shard." s)
            print shards }'
}

# velmora_failure_excerpt LOG: what a red test program's log says of its failures, short: each
# "file:line: Failure" with its message lines (gtest's brief output: up to the next blank line or
# line that begins with "["; 12 at most), the failed tests' names and a sanitizer's or a crash's line.
velmora_failure_excerpt() {
  awk 'in_message && (/^$/ || /^\[/) { in_message = 0 }
       in_message { if (++lines <= 12) print; next }
       /Failure$/ { print; in_message = 1; lines = 0; next }
       /^\[  FAILED  \]|Assertion|Sanitizer|Segmentation/ { print }' "$1" | head -n 60 || true
}

velmora_one_process_tests() {
  local logs="$build_dir/one-process" program name pids=() names=() failed=0 i j tests shards shard once filter
  local per_shard="${VELMORA_ONE_PROCESS_SHARD_TESTS:-300}"
  local per_shard_seconds="${VELMORA_ONE_PROCESS_SHARD_SECONDS:-40}"
  # The brief output does not name the order's seed: it is chosen here, so a failing order can be
  # run again (--gtest_shuffle --gtest_random_seed=SEED --gtest_repeat=2, and for a shard
  # GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX as printed).
  local seed=$((RANDOM % 99999 + 1))
  echo "one process: shuffled with seed $seed"
  rm -rf "$logs" && mkdir -p "$logs"
  while IFS= read -r program; do
    name=$(basename "$program")
    once=${velmora_one_process_once[$name]:-}
    filter=()
    if [ -n "$once" ]; then
      local once_tests=() others=() share=()
      mapfile -t once_tests < <(velmora_list_tests "$program" --gtest_filter="$once")
      mapfile -t others < <(velmora_list_tests "$program" \
        --gtest_filter="-$once${velmora_one_process_not_shared[$name]:+:${velmora_one_process_not_shared[$name]}}")
      for ((j = 0; j < ${#once_tests[@]}; j++)); do
        share=("${once_tests[$j]}")
        for ((i = j; i < ${#others[@]}; i += ${#once_tests[@]})); do share+=("${others[$i]}"); done
        "$program" --gtest_filter="$(IFS=:; echo "${share[*]}")" --gtest_shuffle --gtest_random_seed="$seed" \
          --gtest_brief=1 "$@" >"$logs/$name.once.$j.log" 2>&1 &
        pids+=($!)
        names+=("$name.once.$j")
        echo "one process: ${once_tests[$j]} once, with ${#share[@]} tests in all ($logs/$name.once.$j.log)"
      done
      filter=(--gtest_filter="-$once")
    fi
    shards=$(velmora_time_shards "$logs/$name.shards" "$per_shard_seconds" "$program" "${filter[@]}" "$@")
    if [ -n "$shards" ]; then
      for ((shard = 0; shard < shards; shard++)); do
        "$program" --gtest_flagfile="$logs/$name.shards/shard.$shard" --gtest_shuffle --gtest_random_seed="$seed" \
          --gtest_repeat=2 --gtest_brief=1 >"$logs/$name.$shard.log" 2>&1 &
        pids+=($!)
        names+=("$name.$shard")
      done
      echo "one process: $name in $shards shards of about $per_shard_seconds s by the tests' measured time (--gtest_flagfile=$logs/$name.shards/shard.N)"
      continue
    fi
    tests=$("$program" --gtest_list_tests "${filter[@]}" "$@" 2>/dev/null | grep -c '^  ' || true)
    shards=${velmora_one_process_shards[$name]:-$(((tests + per_shard - 1) / per_shard))}
    if [ "$shards" -le 1 ]; then
      "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 --gtest_brief=1 "${filter[@]}" "$@" \
        >"$logs/$name.log" 2>&1 &
      pids+=($!)
      names+=("$name")
      continue
    fi
    for ((shard = 0; shard < shards; shard++)); do
      GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$program" --gtest_shuffle --gtest_random_seed="$seed" \
        --gtest_repeat=2 --gtest_brief=1 "${filter[@]}" "$@" >"$logs/$name.$shard.log" 2>&1 &
      pids+=($!)
      names+=("$name.$shard")
    done
    echo "one process: $name in $shards shards (GTEST_TOTAL_SHARDS=$shards, GTEST_SHARD_INDEX=0..$((shards - 1))${filter:+, ${filter[*]}})"
  done < <(find "$build_dir/tests" -type f -name '*_tests' -perm -u+x 2>/dev/null | sort)
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "one process: ${names[$i]} passed"
    else
      echo "one process: ${names[$i]} FAILED in shuffled order, seed $seed ($logs/${names[$i]}.log)" >&2
      velmora_failure_excerpt "$logs/${names[$i]}.log" >&2
      failed=1
    fi
  done
  return "$failed"
}

# Phases of a run side by side: each phase's output goes to its log in $velmora_phase_dir and is
# printed whole when the phase ends, with the phase's time; its exit status is kept for the
# phases that wait on it.
velmora_phases_begin() {
  velmora_phase_dir="$1"
  velmora_phases_start=$(date +%s)
  rm -rf "$velmora_phase_dir" && mkdir -p "$velmora_phase_dir"
}

# velmora_phase_failures NAME LOG: what a failed phase's log names as failed (ctest's list of failed
# tests, gtest's failed tests, the build's failed steps), or its last lines when it names nothing, so
# that the end of a long run still says what failed after the phases' output has scrolled away.
velmora_phase_failures() {
  local found
  found=$({
    sed -n '/^The following tests FAILED:/,/^$/p' "$2" | grep -E '^[[:space:]]+[0-9]+ - ' || true
    grep -E '^\[  FAILED  \] [^ ]+' "$2" | grep -vE '^\[  FAILED  \] [0-9]+ tests?, listed below' |
      sed -E 's/, where .*//; s/ \([0-9]+ ms\)$//' || true
    grep -E '^FAILED: | FAILED in shuffled order, seed ' "$2" || true
  } | sed -E 's/^[[:space:]]+//' | sort -u | head -n 40)
  [ -n "$found" ] || found=$(tail -n 5 "$2")
  printf '%s\n' "$found" | sed "s/^/  $1: /"
}

# velmora_phase NAME COMMAND...: runs a phase (with errexit in force inside it; a command run in
# a test of its status would have it off) and returns its status.
velmora_phase() {
  local name="$1" start status=0 pid
  shift
  start=$(date +%s)
  echo "phase $name: started at +$((start - velmora_phases_start)) s"
  ("$@") >"$velmora_phase_dir/$name.log" 2>&1 &
  pid=$!
  wait "$pid" || status=$?
  local end
  end=$(date +%s)
  {
    flock 9
    cat "$velmora_phase_dir/$name.log"
    if [ "$status" -eq 0 ]; then
      echo "phase $name: passed in $((end - start)) s (ended at +$((end - velmora_phases_start)) s)"
    else
      echo "phase $name: FAILED (status $status) in $((end - start)) s (ended at +$((end - velmora_phases_start)) s)"
      velmora_phase_failures "$name" "$velmora_phase_dir/$name.log" >>"$velmora_phase_dir/failures"
    fi
  } 9>"$velmora_phase_dir/.print-lock"
  printf '  %-24s %-7s %6s s  (from +%s s to +%s s)\n' "$name" "$([ "$status" -eq 0 ] && echo passed || echo FAILED)" \
    "$((end - start))" "$((start - velmora_phases_start))" "$((end - velmora_phases_start))" >>"$velmora_phase_dir/times"
  echo "$status" >"$velmora_phase_dir/$name.status"
  return "$status"
}

# velmora_after_phase NAME PID: waits for a phase run in the job PID to end; returns its status
# (1 when the job ended without it).
velmora_after_phase() {
  while [ ! -e "$velmora_phase_dir/$1.status" ]; do
    kill -0 "$2" 2>/dev/null || { [ -e "$velmora_phase_dir/$1.status" ] || return 1; }
    sleep 1
  done
  return "$(cat "$velmora_phase_dir/$1.status")"
}
