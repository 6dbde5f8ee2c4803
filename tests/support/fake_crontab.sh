#!/bin/sh
# Plays crontab for the tests: the table lives in $FAKE_CRONTAB_FILE.
if [ -n "$FAKE_CRONTAB_FAIL" ]; then
    echo "$FAKE_CRONTAB_FAIL" >&2
    exit 3
fi
case "$1" in
-l)
    if [ ! -f "$FAKE_CRONTAB_FILE" ]; then
        echo "no crontab for tester" >&2
        exit 1
    fi
    cat "$FAKE_CRONTAB_FILE"
    ;;
-) cat >"$FAKE_CRONTAB_FILE" ;;
*)
    echo "usage: crontab -l | -" >&2
    exit 2
    ;;
esac
