#!/usr/bin/env bash
# Prints how many jobs a build should run: the cores this process may run on
# (nproc follows taskset and the container's CPU set), fewer where a cgroup CPU
# quota (docker --cpus, CI runners) allows less time than that.
set -euo pipefail
n=$(nproc)
quota=""
if [ -r /sys/fs/cgroup/cpu.max ]; then
  read -r q p < /sys/fs/cgroup/cpu.max || true
  [ "${q:-max}" != max ] && quota="$q $p"
elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ] && [ -r /sys/fs/cgroup/cpu/cpu.cfs_period_us ]; then
  q=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us); p=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
  [ "$q" -gt 0 ] && quota="$q $p"
fi
if [ -n "$quota" ]; then
  set -- $quota
  if [ "$2" -gt 0 ]; then
    allowed=$(( ($1 + $2 - 1) / $2 ))
    [ "$allowed" -ge 1 ] && [ "$allowed" -lt "$n" ] && n=$allowed
  fi
fi
echo "$n"
