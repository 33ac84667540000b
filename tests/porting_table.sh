#!/usr/bin/env bash
# The README's Porting table and the tree in step: every file named for one
# kind of system (*_posix.* and *_win.*, tests and test helpers among them)
# is listed in the row of its folder, and every file the table names exists
# in one of its row's folders (or from the top, when named with its folder).
#   porting_table.sh SOURCE_DIR
set -euo pipefail
top=$1
readme=$top/README.md

# "folders|files" for each row of the table under "### Porting", the names
# in backquotes; the folders in the first column, the files in the next two.
rows=$(awk '/^### Porting/ { inside = 1; next }
            inside && /^### / { exit }
            inside && /^\|/ && !/^\|---/ && !/^\| folder/ { print }' "$readme" |
  while IFS='|' read -r _ folders posix windows _; do
    names() { grep -o '`[^`]*`' <<<"$1" | tr -d '`' | tr '\n' ' '; }
    echo "$(names "$folders")|$(names "$posix") $(names "$windows")"
  done)
[ -n "$rows" ] || { echo "porting_table.sh: no Porting table in $readme" >&2; exit 1; }

failures=0
listed=()
while IFS='|' read -r folders files; do
  for file in $files; do
    found=false
    if [[ $file == */* ]]; then
      [ -f "$top/$file" ] && found=true
      listed+=("$file")
    else
      for folder in $folders; do
        listed+=("$folder$file")
        [ -f "$top/$folder$file" ] && found=true
      done
    fi
    $found || { echo "the table names $file, which is not in $folders"; failures=$((failures + 1)); }
  done
done <<<"$rows"

# A lookup, not `printf | grep -q`: under pipefail grep's early exit can
# fail the printf, which made a listed file look missing now and then.
declare -A isListed
for file in "${listed[@]}"; do isListed[$file]=1; done
while read -r file; do
  if [ -z "${isListed[$file]:-}" ]; then
    echo "$file is not in the README's Porting table"
    failures=$((failures + 1))
  fi
done < <(cd "$top" && find . \( -name 'build*' -o -name '.git' \) -prune -o -type f \
           \( -name '*_posix.*' -o -name '*_win.*' -o -name '*_posix_test.*' -o -name '*_win_test.*' \) -print |
         sed 's|^\./||' | sort)

[ "$failures" -eq 0 ] || { echo "$failures differences between the Porting table and the tree"; exit 1; }
echo "the Porting table lists every platform file, and only files that exist"
