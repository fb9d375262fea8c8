#!/usr/bin/env bash
# What `apt install ./lab7_*.deb` pulls into a clean Debian 12 root, with and
# without Recommends, and what `apt remove` then `apt autoremove` leave.
# Makes the root with debootstrap (minbase) in WORK; needs root and
# Debian's mirror, and takes a few minutes.
# Usage: packaging/install_size.sh DEB [WORK]
set -euo pipefail
deb=$(realpath "$1") work=${2:-$(mktemp -d)}
mkdir -p "$work"
clean=$work/clean
if [[ ! -d $clean/var/lib/dpkg ]]; then
  debootstrap --variant=minbase bookworm "$clean" http://deb.debian.org/debian >"$work/debootstrap.log"
fi

for recommends in with without; do
  root=$work/$recommends
  rm -rf "$root"
  cp -a "$clean" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  cat >"$root/etc/apt/sources.list" <<'SOURCES'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
  cp "$deb" "$root/tmp/lab7.deb"
  mount -t proc proc "$root/proc"
  trap 'umount "$root/proc" 2>/dev/null || true' EXIT
  in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LANG=C "$@"; }
  installed() { in_root dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'; }
  options=()
  [[ $recommends == without ]] && options=(--no-install-recommends)
  in_root apt-get update -qq
  before=$(installed)
  in_root apt-get install -y "${options[@]}" /tmp/lab7.deb >"$work/$recommends-install.log" 2>&1
  echo "$recommends Recommends: $(grep -E 'newly installed' "$work/$recommends-install.log")"
  grep -E 'Need to get|After this operation' "$work/$recommends-install.log" | sed 's/^/  /'
  echo "  installed packages: $before before, $(installed) after"
  in_root apt-get remove -y lab7 >"$work/$recommends-remove.log" 2>&1
  in_root apt-get autoremove -y >"$work/$recommends-autoremove.log" 2>&1
  echo "  after apt remove lab7 and apt autoremove: $(installed) installed," \
       "$(in_root dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^rc') with settings left"
  umount "$root/proc"
  trap - EXIT
done
