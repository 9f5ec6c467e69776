#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private CUPS server for the printing tests, with one PDF printer made by cups-pdf.
# Source this file, then call fernvale_start_cups and, when done, fernvale_stop_cups.
#
# It exports:
#   CUPS_SERVER             the server's local socket, which every CUPS client then uses
#   FERNVALE_TEST_PRINTER   the PDF printer's queue name
#   FERNVALE_CUPS_PDF_DIR   where cups-pdf writes the printed PDFs (cups-pdf reads its own
#                           /etc/cups/cups-pdf.conf, whose Out folder is ${HOME}/PDF by default)
# Nothing of the machine's own CUPS configuration is changed.

fernvale_start_cups() {
    local dir
    dir="$(mktemp -d "${TMPDIR:-/tmp}/fernvale-cups.XXXXXX")" || return 1
    chmod 755 "$dir"
    mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/ppd"
    chmod 710 "$dir/spool"
    chmod 1770 "$dir/spool/tmp"

    local user="lp" group="lp"
    id -u lp >/dev/null 2>&1 || user="root"
    getent group lp >/dev/null 2>&1 || group="root"
    cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User $user
Group $group
SystemGroup root
CONF
    cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

    /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    FERNVALE_CUPSD_PID=$!
    FERNVALE_CUPS_DIR="$dir"
    export CUPS_SERVER="$dir/cups.sock"

    local tries=0
    until [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$FERNVALE_CUPSD_PID" 2>/dev/null; then
            echo "fernvale_start_cups: cupsd did not start; its log:" >&2
            cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
            fernvale_stop_cups
            return 1
        fi
        sleep 0.1
    done

    export FERNVALE_TEST_PRINTER="FernvaleTestPDF"
    if ! lpadmin -p "$FERNVALE_TEST_PRINTER" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd; then
        echo "fernvale_start_cups: could not add the PDF printer" >&2
        fernvale_stop_cups
        return 1
    fi
    # cups-pdf writes into the home folder of the job's owner.
    local home
    home="$(getent passwd "$(id -un)" | cut -d: -f6)"
    local out
    out="$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)"
    [ -n "$out" ] || out='${HOME}/PDF'
    out="${out//\$\{HOME\}/$home}"
    mkdir -p "$out"
    export FERNVALE_CUPS_PDF_DIR="$out"
    echo "CUPS test server at $CUPS_SERVER with printer $FERNVALE_TEST_PRINTER writing to $FERNVALE_CUPS_PDF_DIR"
}

# Never fails: under the caller's `set -e` a non-zero kill or wait (the server already gone, or
# ended by the signal) would otherwise end the EXIT trap before the folder is removed.
fernvale_stop_cups() {
    if [ -n "${FERNVALE_CUPSD_PID:-}" ]; then
        kill "$FERNVALE_CUPSD_PID" 2>/dev/null || true
        wait "$FERNVALE_CUPSD_PID" 2>/dev/null || true
        unset FERNVALE_CUPSD_PID
    fi
    if [ -n "${FERNVALE_CUPS_DIR:-}" ]; then
        rm -rf "$FERNVALE_CUPS_DIR" || true
        unset FERNVALE_CUPS_DIR
    fi
    unset CUPS_SERVER FERNVALE_TEST_PRINTER FERNVALE_CUPS_PDF_DIR
    return 0
}
