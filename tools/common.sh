# What every script here needs: messages, packages, and ending what it started.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

BUILD_PACKAGES=(cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64-tools libwine-dev
  python3 googletest)
WINE_PACKAGES=(wine wine64 xvfb xauth locales fonts-wine fonts-wqy-microhei)
MACHINE_PACKAGES=(qemu-system-x86 busybox-static cpio kmod)
# The test suites. Those of one lane run in turn, and the lanes side by side.
LANES=("component_tests system_tests leak_tests" "random_tests")

say() { echo "== $*" >&2; }
die() {
  echo "error: $*" >&2
  exit 1
}

as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

update_package_lists() {
  as_root apt-get update -qq
}

install_packages() {
  local package missing=()
  for package; do
    [[ $(dpkg-query -W -f '${db:Status-Abbrev}' "$package" 2>/dev/null) == ii* ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  say "installing ${missing[*]} (this can take a few minutes)"
  update_package_lists
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
    >"$ROOT/build/packages.log" 2>&1 || { tail -n 30 "$ROOT/build/packages.log" >&2; die "the installation failed"; }
}

runs_32_bit_code() { /lib/ld-linux.so.2 --version >/dev/null 2>&1; }

install_32_bit_wine() {
  [[ $(dpkg --print-foreign-architectures) == *i386* ]] || as_root dpkg --add-architecture i386
  install_packages wine32:i386
  runs_32_bit_code || install_packages "${MACHINE_PACKAGES[@]}"
}

end_jobs() {
  local started
  started=$(jobs -p)
  [[ -z $started ]] || kill $started 2>/dev/null || true
  wait
}

# Runs a command so that a signal to this script is acted on at once, not when the command ends.
interruptible() {
  "$@" &
  wait $!
}
