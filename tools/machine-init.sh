#!/bin/busybox sh
# The emulated machine's first process: mounts the host's files under a scratch layer and runs the job there.
/bin/busybox --install -s /bin
export PATH=/bin
for module in $(cat /modules/order); do insmod "/modules/$module"; done

shared=$(cat /shared-path)
plan9="-t 9p -o trans=virtio,version=9p2000.L,msize=512000"
mkdir /host /scratch /new
mount $plan9,ro,cache=loose host /host
mount -t tmpfs -o size=3G scratch /scratch
mkdir /scratch/upper /scratch/work
mount -t overlay -o lowerdir=/host,upperdir=/scratch/upper,workdir=/scratch/work overlay /new
mount -t proc proc /new/proc
mount -t sysfs sys /new/sys
mount -t devtmpfs dev /new/dev
mkdir -p /new/dev/shm
mount -t tmpfs shm /new/dev/shm
mount $plan9 shared "/new$shared"
ip link set lo up

chroot /new /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin /bin/bash "$shared/job"
echo $? >"/new$shared/machine.status"
sync
poweroff -f
