#!/usr/bin/env bash
# Starts a local CUPS scheduler with a virtual PDF printer ("PDF", cups-pdf) as
# the system's default printer. Safe to run again: when the scheduler already
# answers and the default is set, it returns at once. Needs no systemd; runs
# as root, or through sudo otherwise.
set -euo pipefail

printer=PDF
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo -n); fi

scheduler_answers() { lpstat -r 2>/dev/null | grep -q "is running"; }
default_is_set() { lpstat -d 2>/dev/null | grep -q "destination: ${printer}\$"; }

if scheduler_answers && default_is_set; then
  exit 0
fi

for tool in cupsd lpadmin lpstat cupsenable cupsaccept; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    echo "start-print-server: $tool is missing (run tools/install-deps.sh)" >&2
    exit 1
  fi
done
if [ ! -f "$ppd" ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
  echo "start-print-server: the cups-pdf printer driver is missing (printer-driver-cups-pdf)" >&2
  exit 1
fi
export PATH="$PATH:/usr/sbin:/sbin"

if ! scheduler_answers; then
  "${as_root[@]}" mkdir -p /run/cups /var/spool/cups/tmp /var/log/cups /var/cache/cups
  # Without -f cupsd detaches itself once it listens; no init system needed.
  "${as_root[@]}" cupsd
  for _ in $(seq 1 100); do
    scheduler_answers && break
    sleep 0.1
  done
  if ! scheduler_answers; then
    echo "start-print-server: cupsd did not come up; see /var/log/cups/error_log" >&2
    exit 1
  fi
fi

if ! lpstat -p "$printer" >/dev/null 2>&1; then
  # CUPS warns that PPD drivers are deprecated; they still work in this version.
  "${as_root[@]}" lpadmin -p "$printer" -E -v cups-pdf:/ -P "$ppd" 2> >(grep -v "drivers are deprecated" >&2)
fi
"${as_root[@]}" cupsenable "$printer"
"${as_root[@]}" cupsaccept "$printer"
"${as_root[@]}" lpadmin -d "$printer"

default_is_set || { echo "start-print-server: could not make $printer the default" >&2; exit 1; }
echo "print server running; default printer: $printer"
