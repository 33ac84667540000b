#!/usr/bin/env bash
# Fails when a text marked for translation in the sources has no finished
# English translation, or the .ts holds a text the sources no longer have.
# Usage: translation_complete.sh LUPDATE TS SOURCE_FOLDER...
set -uo pipefail
lupdate=$1 ts=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
# The same options as the varnock_lupdate target, so a current file comes back unchanged.
if ! "$lupdate" -silent -locations none -extensions cpp,h "$@" -ts "$work/check.ts" >"$work/log" 2>&1; then
  cat "$work/log"; echo "FAIL lupdate failed"; exit 1
fi

failures=0
# One message per <message> element: its source and whether its translation is missing.
python3 - "$work/check.ts" <<'PY' || failures=1
import sys, xml.etree.ElementTree as ET
bad = []
for context in ET.parse(sys.argv[1]).getroot().iter('context'):
    name = context.findtext('name')
    for message in context.iter('message'):
        source = message.findtext('source')
        translation = message.find('translation')
        kind = translation.get('type') if translation is not None else 'missing'
        if kind in ('unfinished', 'missing') or (kind is None and not (translation.text or '')):
            bad.append('untranslated %s: %r' % (name, source))
        elif kind in ('vanished', 'obsolete'):
            bad.append('no longer in the sources %s: %r' % (name, source))
for line in bad:
    print('FAIL', line)
sys.exit(1 if bad else 0)
PY
if [ "$failures" -ne 0 ]; then
  echo "run: cmake --build build --target varnock_lupdate, then translate in $ts"
  exit 1
fi
echo "every text has its English translation ($(grep -c '<message>' "$work/check.ts") texts)"
