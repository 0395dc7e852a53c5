#!/usr/bin/env bash
# A CUPS scheduler of the tests' own, with a virtual PDF printer ("PDF",
# cups-pdf) as its default. It keeps its configuration, spool, logs, state and
# socket in one folder (/tmp/talvern-cups-<user id>-<checkout>) and listens only
# on that socket, so it never touches the machine's scheduler, its printers or
# its default printer. Clients reach it through CUPS_SERVER=<folder>/cups.sock.
#
#   start-print-server.sh [start]  start it, unless it answers already
#   start-print-server.sh stop     stop it and remove its folder
#   start-print-server.sh running  succeed when it answers
#   start-print-server.sh socket   print the socket, for CUPS_SERVER
#
# The cups-pdf backend reads its settings from the system's
# /etc/cups/cups-pdf.conf, which this script only reads: the PDFs land where
# that file says (by default ~/PDF of the user who printed). Runs as root, or
# through sudo otherwise; needs no systemd.
set -euo pipefail

checkout=$(cd "$(dirname "$0")/.." && pwd)
folder=${TALVERN_PRINT_SERVER_DIR:-/tmp/talvern-cups-$(id -u)-$(printf %s "$checkout" | cksum | cut -d' ' -f1)}
socket=$folder/cups.sock
printer=PDF
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo -n); fi
export PATH="$PATH:/usr/sbin:/sbin"
export CUPS_SERVER=$socket
# The user's own choice of printer must not stand in for this server's default.
unset PRINTER LPDEST

scheduler_answers() { [ -S "$socket" ] && lpstat -r 2>/dev/null | grep -q "is running"; }
default_is_set() { lpstat -d 2>/dev/null | grep -q "destination: ${printer}\$"; }

stop() {
  if [ -f "$folder/cupsd.pid" ]; then
    "${as_root[@]}" kill "$(cat "$folder/cupsd.pid")" 2>/dev/null || true
    for _ in $(seq 1 50); do
      [ -S "$socket" ] && scheduler_answers || break
      sleep 0.1
    done
  fi
  "${as_root[@]}" rm -rf "$folder"
}

write_configuration() {
  "${as_root[@]}" mkdir -p "$folder/etc/ppd" "$folder/spool/tmp" "$folder/log" "$folder/state" "$folder/cache"
  "${as_root[@]}" tee "$folder/etc/cups-files.conf" >/dev/null <<EOF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/spool/tmp
StateDir $folder/state
CacheDir $folder/cache
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
Printcap $folder/printcap
SystemGroup root
FileDevice No
EOF
  # Only the socket; no network port, no browsing, no web pages. Whoever can
  # reach the socket may do everything: it serves the tests alone.
  "${as_root[@]}" tee "$folder/etc/cupsd.conf" >/dev/null <<EOF
Listen $socket
Browsing No
BrowseLocalProtocols none
WebInterface No
LogLevel warn
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

start() {
  if scheduler_answers && default_is_set; then
    echo "print server running at $socket; default printer: $printer"
    return 0
  fi
  for tool in cupsd lpadmin lpstat cupsenable cupsaccept; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "start-print-server: $tool is missing (run tools/install-deps.sh)" >&2
      return 1
    fi
  done
  if [ ! -f "$ppd" ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
    echo "start-print-server: the cups-pdf printer driver is missing (printer-driver-cups-pdf)" >&2
    return 1
  fi

  if ! scheduler_answers; then
    stop
    write_configuration
    # -F: in the foreground, so that its process number is the one to stop,
    # but detached from this terminal.
    "${as_root[@]}" cupsd -F -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" </dev/null >/dev/null &
    echo $! | "${as_root[@]}" tee "$folder/cupsd.pid" >/dev/null
    for _ in $(seq 1 100); do
      scheduler_answers && break
      sleep 0.1
    done
    if ! scheduler_answers; then
      echo "start-print-server: cupsd did not come up; see $folder/log/error_log" >&2
      return 1
    fi
  fi

  if ! lpstat -p "$printer" >/dev/null 2>&1; then
    # CUPS warns that PPD drivers are deprecated; they still work in this version.
    lpadmin -p "$printer" -E -v cups-pdf:/ -P "$ppd" 2> >(grep -v "drivers are deprecated" >&2)
  fi
  cupsenable "$printer"
  cupsaccept "$printer"
  # The default of this server alone (its printers.conf), not the user's.
  lpadmin -d "$printer"

  default_is_set || { echo "start-print-server: could not make $printer the default" >&2; return 1; }
  echo "print server running at $socket; default printer: $printer"
}

case "${1:-start}" in
  start) start ;;
  stop) stop ;;
  running) scheduler_answers ;;
  socket) echo "$socket" ;;
  *) echo "usage: $0 [start|stop|socket]" >&2; exit 2 ;;
esac
