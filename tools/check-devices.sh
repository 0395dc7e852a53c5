#!/usr/bin/env bash
# Checks that the machine's /dev/null, /dev/full and /dev/zero are the
# character devices they should be, and, given the state noted before a
# run, that they are still the same ones (a device removed and made again
# has a new inode). Exits 1 naming each one that is not, with what stands
# there now. Reads only; never repairs.
#
#   check-devices.sh          check the kind and the device numbers
#   check-devices.sh note     print the state to compare with later
#   check-devices.sh STATE    check, and compare with a noted STATE
set -uo pipefail

declare -A numbers=([/dev/null]=1:3 [/dev/full]=1:7 [/dev/zero]=1:5)

# Never a redirection to /dev/null here: where it is missing, that would
# create it as a regular file.
state_of() { stat -c '%F %t:%T %i %W' "$1" 2>&- || echo missing; }

if [ "${1:-}" = note ]; then
  for device in /dev/null /dev/full /dev/zero; do echo "$device $(state_of "$device")"; done
  exit 0
fi

broken=0
for device in /dev/null /dev/full /dev/zero; do
  now=$(stat -c '%F %t:%T' "$device" 2>&- || echo missing)
  # stat gives the numbers in hexadecimal; 1:3, 1:5 and 1:7 read the same.
  if [ "$now" != "character special file ${numbers[$device]}" ]; then
    echo "check-devices: $device is no longer the character device ${numbers[$device]}: now $now" >&2
    broken=1
  elif [ -n "${1:-}" ]; then
    before=$(printf '%s\n' "$1" | sed -n "s|^$device ||p")
    if [ -n "$before" ] && [ "$before" != "$(state_of "$device")" ]; then
      echo "check-devices: $device was replaced during the run (before: $before; now: $(state_of "$device"))" >&2
      broken=1
    fi
  fi
done
if [ "$broken" -ne 0 ]; then
  echo "check-devices: a test or tool wrote over the machine's devices; restore them as root, e.g." \
       "rm -f /dev/null && mknod -m 666 /dev/null c 1 3" >&2
fi
exit "$broken"
