# Shared by the scripts in this folder: build folder, configure and build steps.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build_dir="${VELMORA_BUILD_DIR:-$root/build}"

# Compiler jobs for a build: CMAKE_BUILD_PARALLEL_LEVEL when it is set; otherwise one per core,
# but no more than the available memory holds at about 1 GB per job (a compiler of the larger
# sources takes some 700 MB). VELMORA_MEMINFO names another meminfo file, for the script tests.
# A setting that is not a positive number is refused rather than handed to the build tool.
velmora_build_jobs() {
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    if ! [[ "$CMAKE_BUILD_PARALLEL_LEVEL" =~ ^0*[1-9][0-9]*$ ]]; then
      echo "CMAKE_BUILD_PARALLEL_LEVEL is \"$CMAKE_BUILD_PARALLEL_LEVEL\": it must be a positive number of build jobs (or unset, for one per core)" >&2
      return 1
    fi
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
    return
  fi
  local jobs available_kb by_memory
  jobs=$(nproc)
  available_kb=$(awk '/^MemAvailable:/ { print $2 }' "${VELMORA_MEMINFO:-/proc/meminfo}" 2>/dev/null || true)
  if [ -n "$available_kb" ]; then
    by_memory=$((available_kb / 1048576))
    [ "$by_memory" -ge 1 ] || by_memory=1
    [ "$by_memory" -ge "$jobs" ] || jobs=$by_memory
  fi
  echo "$jobs"
}

velmora_build() {
  local jobs
  jobs=$(velmora_build_jobs) || exit 1
  "$here/setup"
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$build_dir" --parallel "$jobs"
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

# Builds with the given sanitizer option (no benchmarks) in $build_dir and runs every test there.
# Arguments after the option go to ctest.
velmora_sanitized_suite() {
  local option="$1"
  shift
  velmora_build "$option" -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=OFF
  # The leak check's exit-time tracer can itself fault while the software Vulkan driver's threads
  # wind down ("Tracer caught signal 11" after a passing test): a failed test runs once more, and
  # one that fails again fails the suite.
  (cd "$build_dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900 --repeat until-pass:2 "$@")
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
# side, each with its log in $build_dir/one-process/; a failing program's log is printed.
velmora_one_process_tests() {
  local logs="$build_dir/one-process" program name pids=() names=() failed=0 i
  # The brief output does not name the order's seed: it is chosen here, so a failing order can be
  # run again (--gtest_shuffle --gtest_random_seed=SEED --gtest_repeat=2).
  local seed=$((RANDOM % 99999 + 1))
  rm -rf "$logs" && mkdir -p "$logs"
  while IFS= read -r program; do
    name=$(basename "$program")
    "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 --gtest_brief=1 "$@" >"$logs/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done < <(find "$build_dir/tests" -type f -name '*_tests' -perm -u+x 2>/dev/null | sort)
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "one process: ${names[$i]} passed"
    else
      echo "one process: ${names[$i]} FAILED in shuffled order, seed $seed ($logs/${names[$i]}.log)" >&2
      grep -E '^\[  FAILED  \]|Failure$|Assertion|Sanitizer|Segmentation' "$logs/${names[$i]}.log" | head -n 40 >&2 || true
      failed=1
    fi
  done
  return "$failed"
}
