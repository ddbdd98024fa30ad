#!/usr/bin/env bash
# machine.sh FOLDER COMMAND...: runs a command in an emulated machine, for a kernel that runs no 32-bit code.
# The machine sees this one's files. What it writes is lost when it stops, except in FOLDER.
set -euo pipefail
source "$(dirname "$0")/common.sh"
shared=$(realpath "$1")
shift
home=$ROOT/build/machine
trap end_jobs EXIT

download_kernel() {
  local package
  package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '$1 == "Depends:" { print $2; exit }')
  [[ -n $package ]] && (cd "$home" && apt-get download -qq "$package" 2>/dev/null)
}

make_machine() {
  say "fetching a kernel for the emulated machine"
  rm -rf "$home"
  mkdir -p "$home"/initrd/{bin,modules}
  download_kernel || { update_package_lists && download_kernel; } || die "no kernel could be downloaded"
  dpkg -x "$home"/*.deb "$home/kernel"
  mv "$home"/kernel/boot/vmlinuz-* "$home/vmlinuz"

  local version PATH=$PATH:/usr/sbin:/sbin
  version=$(ls "$home/kernel/lib/modules")
  depmod -b "$home/kernel" "$version"
  modprobe -d "$home/kernel" -S "$version" --show-depends -a virtio_pci 9pnet_virtio 9p overlay |
    awk '$1 == "insmod" && !seen[$2]++ { print $2 }' | while read -r module; do
    cp "$module" "$home/initrd/modules"
    basename "$module"
  done >"$home/initrd/modules/order"
  cp /bin/busybox "$home/initrd/bin"
  rm -r "$home/kernel" "$home"/*.deb
  touch "$home/ready"
}

[[ -e $home/ready ]] || make_machine
cp "$ROOT/tools/machine-init.sh" "$home/initrd/init"
echo "$shared" >"$home/initrd/shared-path"
(cd "$home/initrd" && find . | cpio -o -H newc --quiet) >"$home/initrd.cpio"
printf '%q ' "$@" >"$shared/job"
rm -f "$shared/machine.status"

say "this kernel runs no 32-bit code: starting an emulated machine (this takes several minutes)"
# A newer processor model crashes the guest's kernel in 32-bit code.
interruptible timeout -k 10 3600 qemu-system-x86_64 -accel tcg,thread=multi -cpu Nehalem -smp 4 -m 4G -nic none \
  -display none -serial "file:$shared/machine.log" -monitor none -no-reboot \
  -kernel "$home/vmlinuz" -initrd "$home/initrd.cpio" -append "console=ttyS0 quiet panic=-1" \
  -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$shared,mount_tag=shared,security_model=none" || true
[[ -s $shared/machine.status ]] || die "the emulated machine stopped without a status; see $shared/machine.log"
exit "$(cat "$shared/machine.status")"
