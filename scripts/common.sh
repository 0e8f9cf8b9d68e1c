# Shared by the scripts in this folder: build folder, configure and build steps.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build_dir="${VELMORA_BUILD_DIR:-$root/build}"

velmora_build() {
  "$here/setup"
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)"
}

# Starts a virtual X server when no display is present, so window tests have one.
velmora_start_display() {
  if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    local n=99
    while [ -e "/tmp/.X${n}-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 2560x1440x24 -nolisten tcp >/dev/null 2>&1 &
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
